// email/email_senders.h -- email addresses in their written forms and the
// two ways a composer queues mail: from a domain to one address, and from a
// domain to the addresses of an account. Both settle the sender and the SMTP
// user from the domain, or from the global settings when email_global is
// "true".
// Owns:    nothing.
// Lock:    ctrl_run_mutex, held by the caller (table and setting reads);
//          email_spool_mutex inside queue_email.
// Runs on: the application threads.
//
// Normal form of an address: the display name directly followed by
// "<address>" (a bare address is just "<address>").
#pragma once

#include "accounts/email_sender_hooks.h"
#include "runtime/str.h"

// Understands "Name <a@b>", "\"Quoted, \\\"name\\\"\" <a@b>", "<a@b>", "[a@b]"
// and "a@b". False for an empty text, an unclosed quote or empty brackets.
bool split_email_address(const str& text, str& out_name, str& out_address);
// name + "<" + address + ">".
str format_email_address(const str& name, const str& address);
// The normal form; empty when the text is not understood.
str normalize_email_address(const str& text);
// An "@" past the first character.
bool contains_at_sign(const str& text);
// Queues one message from the domain to the recipient; false (logged) when
// there is no valid sender or recipient or queueing failed.
bool send_domain_email(int domain_id, const str& to, const str& subject, const str& content_type,
                       const str& transfer_encoding, const str& body);
// Queues one message per address of the account's `email_address` (";"
// separated); false when there is none, no sender, or a queueing failed.
bool send_user_email(int account_id, const str& subject, const str& content_type, const str& transfer_encoding,
                     const str& body);
// send_user_email of a voicemail mail whose audio/wav part names the
// account's `messages` row: the client puts the row's audio in when it
// delivers the mail (email/mail_attachments.h).
bool send_user_voicemail_email(int account_id, int message_id, const str& subject, const str& content_type,
                               const str& body);
// The entries of accounts/email_sender_hooks.h, through which folders below
// this one send mail.
email_sender_hooks email_sender_entries();
