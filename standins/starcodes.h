// standins/starcodes.h -- stand-in for the caller scripts of star codes
// (starcodes/) until it lands: wakeup calls and other scheduled calls.
// Owns:    nothing.
// Lock:    as the callers hold it (ctrl_run_mutex).
// Runs on: main and the HTTP worker.
#pragma once

#include "runtime/str.h"

// One SendMessage (method MESSAGE, a new Call-ID, From and To the accounts'
// name-addrs, a Subject header when the subject is not empty) to every
// current registration of the to-account, named by their Call-IDs; sent
// also when there is none. The number of registrations.
int send_instant_message(int from_account, int to_account, const str& body, const str& content_type,
                         const str& subject);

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
