// accounts/scheduled_call_hooks.h -- the way from the folders below
// starcodes/ (the extension columns, the attendant's and the calling card's
// callback offers) to the schedule of wake-up and callback calls, which lives
// in starcodes/scheduled_calls.h.
// While an entry is null nothing is scheduled (logged at category 0, level 4)
// and next_wakeup_time gives the text unchanged.
// Filled:  by wire_hook_tables (frame/hook_wiring.cpp) with
//          scheduled_call_entries (starcodes/scheduled_calls.h).
// Owns:    scheduled_call_calls.
// Lock:    none of its own: written once at start-up, called under
//          ctrl_run_mutex.
// Runs on: the application threads and the web request threads.
#pragma once

#include "runtime/str.h"

struct scheduled_call_hooks {
    void (*add)(const str& due_time, int account_id, const str& purpose, const str& number, const str& extra);
    void (*remove)(int account_id, const str& purpose);
    str (*next_wakeup_time)(const str& time_of_day, const str& timezone_name);
};
extern scheduled_call_hooks scheduled_call_calls;

// Adds a call to the schedule: the due time as walltime text ("<seconds>.<ms>"),
// the account, the purpose ("wakeup" or "callback"), the number to call back
// and the calling-card account (decimal) that takes the answered callback.
void add_scheduled_call(const str& due_time, int account_id, const str& purpose, const str& number,
                        const str& extra);
// Removes the account's first entry (in due order) of that purpose.
void remove_scheduled_call(int account_id, const str& purpose);
// The next occurrence of the time of day ("7:30") in the zone, as walltime
// text.
str next_wakeup_time(const str& time_of_day, const str& timezone_name);
