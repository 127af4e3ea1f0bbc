// standins/email.h -- stand-in for the recording notice, the voicemail notice,
// the cell-phone message-waiting call and the call-record lookup of email/
// until "Voicemail and recording notifications, and call record reports"
// lands with them (the spool, the SMTP client, the senders,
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

// The voicemail notice of a stored message: recorded with setting 0,
// "message:<id>" as the recipient, the subject "voicemail" and the row's
// `user` and `filename` as the body ("user=<id> file=<name>"). The row stays.
void send_voicemail_email(int message_id);
// The message-waiting call to the account's cell phone: recorded with
// setting 0, "cell:<account>" as the recipient and the subject "cell mwi".
void start_cell_mwi_call(int account_id);
