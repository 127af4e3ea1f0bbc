// standins/starcodes.h -- stand-in for the caller scripts of star codes
// (starcodes/) until it lands: wakeup calls and other scheduled calls.
// Owns:    nothing.
// Lock:    as the callers hold it (ctrl_run_mutex).
// Runs on: main and the HTTP worker.
#pragma once

#include "runtime/str.h"

void run_scheduled_calls();
void schedule_wakeup_calls();

// The next occurrence of a time of day ("7:30") in the zone, today or
// tomorrow, as the scheduler stores it (stand-in: the text unchanged).
str next_wakeup_time(const str& time_of_day, const str& timezone_name);
// Adds a scheduled call; a wakeup call has first number "wakeup" and two
// empty texts (stand-in: logs only).
void add_scheduled_call(const str& time, int account_id, const str& first, const str& second,
                        const str& third);
// Removes the account's scheduled calls whose first number is that text
// (stand-in: logs only).
void remove_scheduled_call(int account_id, const str& first);

// Whether the acting extension's permission list in the column admits the
// target; an empty list gives the default (the stand-in: always the default).
bool extension_permits(int acting_account, int target_account, const str& column, bool default_value);
