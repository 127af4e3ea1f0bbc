// trunkcalls/cdr_email.h -- call records by email: an extension's own record
// (a `cdre` row) to the addresses of its account, and the record of any leg
// to the addresses of a "mailto" destination. Both carry the record as
// header-like lines, base64, in a multipart/mixed body with the leg's
// voice-quality report as a second part.
// Owns:    nothing.
// Lock:    ctrl_run_mutex, held by the callers (tables, settings); the mail
//          is only queued (email/ through accounts/email_sender_hooks.h).
// Runs on: the thread that ends the leg, or the one that handles the star
//          code that mails the last record.
#pragma once

#include "runtime/str.h"

struct cdr_record;

// The body "This is a multi-part message in MIME format." with the text as
// its first part (of the given type) and the report as the second
// ("text/plain"), both base64 in lines of 72; without the report part when
// the report is empty and always_report is false. out_content_type gets
// "multipart/mixed;boundary=..." of the new boundary.
str cdr_mime_body(const str& text, const str& text_type, const str& report, bool always_report,
                  str& out_content_type);

// The lines of the `cdre` row (From, To, Direction, ... End, then IPAdr,
// CMC, RecordLocation when set).
str cdr_email_text(int cdre_row);
// Mails the `cdre` row to the addresses of its account (`u`), subject "CDR
// for call with <the other party>".
void send_cdr_email(int cdre_row);

// The lines of the leg's record; "Alert: true" first when its score lies
// below mos_threshold.
str trunk_cdr_email_text(const cdr_record& record);
// Mails the leg's record to each address of the ";" list, subject "Trunk CDR
// for call with <remote party>".
void send_trunk_cdr_email(const str& recipients, const cdr_record& record);
