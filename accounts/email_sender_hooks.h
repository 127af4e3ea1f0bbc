// accounts/email_sender_hooks.h -- the way from the folders below email/ to
// its two senders, which email/ gives the table at start-up; while an
// entry is null the mail is not sent, the
// call answers false and logs "Email is not available", so a daemon without
// email/ stays consistent.
// Filled:  by wire_hook_tables (frame/hook_wiring.cpp) with
//          email_sender_entries (email/email_senders.h).
// Owns:    email_senders.
// Lock:    none of its own: written once at start-up, called under
//          ctrl_run_mutex.
// Runs on: the application threads.
#pragma once

#include "runtime/str.h"

struct email_sender_hooks {
    // One message from the domain's sender to the address.
    bool (*send_domain_email)(int domain_id, const str& to, const str& subject, const str& content_type,
                              const str& transfer_encoding, const str& body);
    // One message to each address of the account.
    bool (*send_user_email)(int account_id, const str& subject, const str& content_type,
                            const str& transfer_encoding, const str& body);
    // One message from the global sender to each address of the ";" list.
    void (*send_text_email)(const str& recipients, const str& subject, const str& body, const str& content_type,
                            const str& transfer_encoding);
};
extern email_sender_hooks email_senders;

// The entries, each false (logged) while the table is empty.
bool email_from_domain(int domain_id, const str& to, const str& subject, const str& content_type,
                       const str& transfer_encoding, const str& body);
bool email_to_user(int account_id, const str& subject, const str& content_type, const str& transfer_encoding,
                   const str& body);
void email_text_to_list(const str& recipients, const str& subject, const str& body, const str& content_type,
                        const str& transfer_encoding);
