// email/mailbox_notices.h -- what follows a stored voicemail message or a
// written recording: the owner's voicemail email (the audio attached at
// delivery or not at all) and the option applied after it, the finishing of
// a recording file the core reports written, the SOAP MailboxFile notice to
// an external server, the message-waiting calls to the owner's cell phones;
// and the newest call record of an account.
// Owns:    nothing.
// Lock:    ctrl_run_mutex held by the caller; email_spool_mutex inside
//          queue_email.
// Runs on: the mailbox script's thread, the HTTP worker that drains the bus.
#pragma once

#include "accounts/mailbox_notice_hooks.h"
#include "runtime/str.h"

// Style (`email_vmail`) "attach": a multipart/mixed mail whose audio/wav
// part names the row ("<id> true|false"), "plain": the page alone; any other
// style sends nothing and leaves the row. Option (`vmail_option`) "delete":
// with "attach" the row is typed "email" and goes when the mail is
// delivered, with "plain" it goes now; "read": `new` becomes "false".
void send_voicemail_email(int message_id);
// The follow-up of a written file: the message row of that file gets its
// duration (and a "rec" row its email), a recording meant for a message's
// `comment` is appended to it, a call recording noted in `wipers` (context
// "record") is announced to the administrators.
void send_recording_email(const str& file_name);
// POSTs the MailboxFile notice to the URL of soap_mailbox_file (none when
// empty); nothing waits for the answer.
void notify_mailbox_file(const str& call_id, const str& file_name, const str& purpose);
// The body element of the notice, its texts escaped for XML.
str mailbox_file_element(const str& call_id, const str& file_name, const str& purpose);
// One caller call per `cells` row of the account when its `cell_mwi` is "true".
void start_cell_mwi_call(int account_id);
int last_cdr_of_user(int account_id);
// The attachment name of a message file: its second "/"-separated field, or
// the whole name when there is none.
str voicemail_attachment_name(const str& file_name);

// The entries of accounts/mailbox_notice_hooks.h.
mailbox_notice_hooks mailbox_notice_entries();
