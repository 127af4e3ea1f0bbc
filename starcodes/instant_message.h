// starcodes/instant_message.h -- instant messages to the phones of an
// account: one SendMessage command to the core that names every current
// registration of the account, from the web's message form, the push of
// button lists and the relay of messages that phones send.
// Owns:    nothing.
// Lock:    ctrl_run_mutex, held by the callers.
// Runs on: the application threads, the web and SOAP request threads.
#pragma once

#include "accounts/instant_message_hooks.h"
#include "runtime/str.h"

// The subject as it goes into the Subject header: every control byte (CR, LF,
// tab and the others below a blank, and DEL) becomes a blank, so a subject
// typed into a web form cannot add header lines of its own.
str instant_message_subject(const str& subject);

// One SendMessage (method MESSAGE, From and To the accounts' name-addrs, a
// Call-ID of 8 random characters and "@pbx", the content type and body as
// given, a Subject header only for a subject that is not empty) naming the
// Call-IDs of the to-account's current registrations; sent also when there
// is none. The number of registrations.
int send_account_instant_message(int from_account, int to_account, const str& body, const str& content_type,
                                 const str& subject);

// The entries of accounts/instant_message_hooks.h.
instant_message_hooks instant_message_entries();
