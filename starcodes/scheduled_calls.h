// starcodes/scheduled_calls.h -- the schedule of calls the system places
// later: the wake-up call of an extension at its `wakeup` time of day and the
// callback of a caller who asked for one. One in-memory list ordered by due
// time; the keep-alive job starts its earliest entry once it is due.
// Owns:    scheduled_calls.
// Lock:    ctrl_run_mutex (the schedule has no lock of its own).
// Runs on: the HTTP worker (the keep-alive job), main at start-up and the
//          web request threads that change an extension's `wakeup`.
//
// The schedule is not kept on disk: at start-up the wake-up entries are
// rebuilt from the `wakeup` column, pending callbacks are gone.
#pragma once

#include <cstdint>
#include <map>

#include "accounts/scheduled_call_hooks.h"
#include "runtime/str.h"

struct scheduled_call {
    int account = 0;
    str purpose;   // "wakeup" or "callback"
    str number;    // the number to call back (callback only)
    str extra;     // the calling-card account, decimal (callback only)
};

// Due time (walltime milliseconds) to entry; equal times keep insertion order.
extern std::multimap<uint64_t, scheduled_call> scheduled_calls;

// Inserts an entry after every entry with the same due time (walltime text).
void insert_scheduled_call(const str& due_time, int account_id, const str& purpose, const str& number,
                           const str& extra);
// Removes the first entry in due order of the account and purpose, if any.
void drop_scheduled_call(int account_id, const str& purpose);
// Hour and minute of a "h:m" time of day, one or two digits each side; 0:0
// (midnight) when the text does not read so.
void read_time_of_day(const str& text, int& out_hour, int& out_minute);
// The next occurrence of the time of day in the zone, from now (the seconds
// of now carry over: the current minute is due at once), as walltime text.
str wakeup_due_time(const str& time_of_day, const str& timezone_name);
// Start-up: the schedule emptied and refilled from every extension's
// non-empty `wakeup`, in row order.
void schedule_wakeup_calls();
// The keep-alive job: starts the earliest entry when it is due (one per run).
void run_scheduled_calls();

// The entries of accounts/scheduled_call_hooks.h.
scheduled_call_hooks scheduled_call_entries();
