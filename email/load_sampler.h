// email/load_sampler.h -- the load of the media (RTP) thread sampled every
// three seconds into a 24-hour history of 240 six-minute slots (maximum and
// rounded average of each), and the daily performance report when that
// history wraps at the end of its day.
// Owns:    load_samples, load_sample_index, load_max, load_avg, load_slot,
//          current_load, load_timer.
// Lock:    ctrl_run_mutex: the sampler runs as a timer on http_thread_queue,
//          the graphs read the history on the threads that hold it.
// Runs on: the HTTP worker (sample_load); main (init_usage_graphs).
#pragma once

#include <atomic>

#include "email/usage_history.h"
#include "runtime/timeout.h"

const int load_samples_per_slot = 120;   // six minutes of 3-second samples

extern int load_samples[load_samples_per_slot];
extern int load_sample_index;   // where the next sample of the slot goes
extern int load_max[usage_slots];
extern int load_avg[usage_slots];
extern int load_slot;           // the slot being collected
// The latest sample, percent; the SIP thread reads it for its CPU limit.
extern std::atomic<int> current_load;
extern timeout load_timer;

// Starts the sampler: the slot of the current local time, an empty history,
// and sample_load in 3 seconds, re-arming itself from then on. load_source
// gives the media thread's load in percent since its previous call
// (frame/'s get_rtp_thread_load; tests hand a stub).
void init_usage_graphs(int (*load_source)());
// One sample (the timer job). After 120 samples the slot's maximum and
// average are stored and the next slot begins; at slot 240 the history wraps
// to 0 and, unless `email_cpu_report` is "false" or
// `email_list_performance` is empty, the four day graphs go to
// send_performance_email; at slot 120 the slot is set from the clock again.
void sample_load();
