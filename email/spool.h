// email/spool.h -- the email spool: every outgoing message is one file in
// spool/ until the email client thread has delivered it, refused it or used up
// its retries, so undelivered mail survives a restart.
// Owns:    email_spool_mutex (the counter file spool/index.txt and every
//          create, rename, delete and listing in spool/), email_wakeup (one
//          post per queued message; the email client thread waits on it).
// Lock:    email_spool_mutex, always after ctrl_run_mutex when both are
//          held; nobody waits for ctrl_run_mutex while holding it.
// Runs on: the application threads (queue_email), the email client thread.
//
// File names: "spool/%07d-%02d.msg", the message number and the retry count
// (00 for a new message, up to 50). A message file is CR LF header lines
// (From, To, User, Domain, Voicemail, Subject, Content-Type,
// Content-Transfer-Encoding, Message-ID), an empty line and the body unchanged.
// "Voicemail: <row> <account>" is written by the voicemail sender alone: no
// body text can make the client attach a recording. No password is written: the client
// takes it from the settings or the domain when it sends (a "Password:" line
// of an older file is still read). Files are 0600, written to a temporary
// file, flushed to disk and then linked to their name, which must not exist.
#pragma once

#include "runtime/mutex.h"
#include "runtime/str.h"

extern mutex email_spool_mutex;
extern semaphore email_wakeup;

// One outgoing email as the spool holds it.
struct email_message {
    str from;               // display name and "<address>", or "<address>"
    str to;                 // the one recipient, same form
    str smtp_user;          // empty: no authentication
    str smtp_pass;          // only from an older file, or filled at send time
    str subject;            // unencoded
    str content_type;       // with its parameters
    str body;
    str transfer_encoding;  // empty: no Content-Transfer-Encoding line
    int domain = 0;         // domain_id the message was sent for; 0 none
    // A voicemail mail: the `messages` row whose audio fills the mail's
    // audio/wav part naming it, and the mailbox (account) the mail is for;
    // 0: the body goes as it was written.
    int voicemail = 0;
    int mailbox = 0;
    str message_id;         // "<...@host>", given when the message is queued
};

// The record of a message file's text. Header lines up to the first blank
// line: name before the first colon (byte-exact), value trimmed; unknown names
// ignored, a repeated name keeps its last value; Domain takes leading digits.
email_message read_email_message(const str& text);
// The file text of a record (the password is never written).
str format_spool_file(const email_message& message);

// Checks and queues one message and wakes the email client thread. False
// (logged in category 4) when sender or recipient is empty, a header value
// holds a control character, an address is not exactly one "@" without
// blanks inside its brackets, or the file could not be written. The password
// argument is not stored (see above). Each message gets its own Message-ID
// (email_message_id), kept through its retries.
bool queue_email(int domain, const str& from, const str& to, const str& user, const str& password,
                 const str& subject, const str& content_type, const str& transfer_encoding, const str& body);

// queue_email for a record that carries more than the arguments above (the
// voicemail mark); the record's password is not stored either. A record
// without a Message-ID gets one.
bool queue_email_message(const email_message& message);

// A new message identifier: "<" the wall time in milliseconds, a count of
// the process's messages and 16 random characters, "@" the system's host
// name ">". Two calls never give the same text.
str email_message_id();

// Caller holds email_spool_mutex. The path of a message file to send
// ("spool/" and a name ending in ".msg"), empty when there is none.
str next_spool_file();
// The retry count in a spool path ("spool/0000012-03.msg" gives 3; 0 when
// there is none).
int spool_retry_count(const str& path);
// Caller holds email_spool_mutex. A message that was not delivered: below 50
// retries it moves to a new number with the count plus one (true), else it is
// deleted (false).
bool retry_spool_file(const str& path);
