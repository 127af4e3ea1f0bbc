// standins/email.h -- stand-in for the notices, reports and usage graphs of
// email/ until they land (the spool, the SMTP client, the senders and the
// templates are real): these notices are not queued and no usage curve is
// kept. Each notice that would go out is appended as one line to
// email-standin.txt in the working directory, for the tests to read:
// "setting=<id>", "to=<recipient>", "subject=<...>", "body=<...>", separated
// by TAB, with "\" written "\\", TAB "\t", CR "\r" and LF "\n".
// Owns:    nothing.
// Lock:    as the callers hold it (ctrl_run_mutex).
// Runs on: the callers' threads.
#pragma once

#include "runtime/str.h"
#include "runtime/time.h"

void init_usage_graphs();
// The peak of the call usage curve kept under the key, and of today's
// registration curve: 0 until the usage history lands.
int max_calls_of(const str& key);
int max_registrations_today();
void record_call_usage(const str& key, const walltime& time, int calls, int legs);
void record_registration_usage(const walltime& time, int total, int count);

// The follow-up of a recording file the core has written: recorded with
// setting 0, "file:<name>" as the recipient and the subject "recording".
void send_recording_email(const str& file_name);

// The account's latest call record: the highest `cdre` row whose `u` is the
// account; 0 when there is none.
int last_cdr_of_user(int account_id);
