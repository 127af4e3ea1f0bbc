// standins/email.h -- stand-in for the recording notice and the call-record
// lookup of email/ until they land (the spool, the SMTP client, the senders,
// the notices, the templates and the usage graphs are real): the recording
// notice is not queued but appended as one line to email-standin.txt in the
// working directory, for the tests to read: "setting=<id>", "to=<recipient>",
// "subject=<...>", "body=<...>", separated by TAB, with "\" written "\\", TAB
// "\t", CR "\r" and LF "\n".
// Owns:    nothing.
// Lock:    as the callers hold it (ctrl_run_mutex).
// Runs on: the callers' threads.
#pragma once

#include "runtime/str.h"

// The follow-up of a recording file the core has written: recorded with
// setting 0, "file:<name>" as the recipient and the subject "recording".
void send_recording_email(const str& file_name);

// The account's latest call record: the highest `cdre` row whose `u` is the
// account; 0 when there is none.
int last_cdr_of_user(int account_id);
