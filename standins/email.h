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

// Recorded when the event's setting does not read "false", to the addresses
// of `email_list_performance`.
void send_system_event_email(int event_setting, const str& subject, const str& text, const str& extra);

// The follow-up of a recording file the core has written: recorded with
// setting 0, "file:<name>" as the recipient and the subject "recording".
void send_recording_email(const str& file_name);

// The extension's status email when it asks for one: recorded with setting
// 0, "account:<id>" as the recipient and the subject "status".
void send_extension_status_email(int account_id);

// The missed-call report of a call to the account (stand-in: records
// "missed" with the account and the call object in email-standin.txt).
void send_missed_call_email(int account_id, int call_object);

// The account's latest call record: the highest `cdre` row whose `u` is the
// account; 0 when there is none.
int last_cdr_of_user(int account_id);
// A call from a black-listed number was dropped (stand-in: records
// "blacklist" with the account, or the domain, the call object and the
// number in email-standin.txt).
void send_extension_blacklist_email(int account_id, int call_object, const str& number);
void send_domain_blacklist_email(int call_object, const str& number, int domain_id);
