// frame/scheduling.h -- real-time scheduling and CPU affinity of the calling
// thread (the RTP thread asks for both; the threads that hand a call's work to
// it and to each other share its CPUs).
// Owns:    nothing.
// Lock:    none.
// Runs on: the thread that wants the change.
//
// Both are requests: where the host refuses (no privilege, a container), the
// refusal is logged and the thread runs on with the default policy or on any CPU.
#pragma once

#include "runtime/str.h"

// SCHED_RR at that policy's minimum priority: "Set scheduling priority to %d"
// (0, 5) or "Could not set scheduling priority" (0, 0). True when granted.
bool set_realtime_scheduling();

// The mask of setting affinity_mask: the number when the text is a decimal
// number (32 bits), else 1 (CPU 0).
unsigned affinity_mask_value(const str& setting);

// Binds the calling thread to the CPUs of setting affinity_mask (bit i: CPU i):
// "Set process affinity to %d" (0, 5) or "Set process affinity to %d failed" (0, 2).
bool set_process_affinity();

// The same binding for the SIP thread and the two queue workers, which take
// turns with the RTP thread under srv_run_mutex and wake each other several
// times a call: on one CPU a wake-up is a local switch, across CPUs an
// interrupt to the other CPU, which costs a virtual machine far more (about
// 40% of the CPU of a call's set-up here). Logs only a refusal, with the RTP
// thread's line.
bool join_rtp_thread_cpus();
