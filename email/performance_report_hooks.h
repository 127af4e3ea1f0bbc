// email/performance_report_hooks.h -- the way from the performance report to
// the thread counts of the SIP and HTTP halves, which live in frame/ above it.
// While an entry is null its count reads 0.
// Filled:  by wire_hook_tables (frame/hook_wiring.cpp) with
//          performance_report_entries (frame/performance_report_wiring.h).
// Owns:    performance_report_calls.
// Lock:    none of its own: written once at start-up; get_sip_thread_count
//          takes srv_run_mutex itself.
// Runs on: the HTTP worker (the load sampler's day wrap).
#pragma once

struct performance_report_hooks {
    int (*sip_thread_count)();
    int (*http_thread_count)();
};
extern performance_report_hooks performance_report_calls;
