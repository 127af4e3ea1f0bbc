// registrar/usage_history_hooks.h -- the way from the registration handling
// and the call model to the usage history of email/, which lies above both:
// While an entry is null nothing is recorded, so the folders' own tests run
// without it.
// Filled:  by wire_hook_tables (frame/hook_wiring.cpp) with
//          usage_history_entries (email/usage_history.h).
// Owns:    usage_history_calls.
// Lock:    none of its own: written once at start-up, called under
//          ctrl_run_mutex.
// Runs on: the application threads.
#pragma once

#include "runtime/str.h"
#include "runtime/time.h"

struct usage_history_hooks {
    // The number of calls and of call legs at the time, under the key.
    void (*record_calls)(const str& key, const walltime& time, int calls, int legs);
    // The number of all registration rows and of the bindings among them.
    void (*record_registrations)(const walltime& time, int all_rows, int bindings);
};
extern usage_history_hooks usage_history_calls;

// The entries: nothing happens while the table is empty.
void note_call_usage(const str& key, const walltime& time, int calls, int legs);
void note_registration_usage(const walltime& time, int all_rows, int bindings);
