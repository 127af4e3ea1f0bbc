// accounts/email_notice_hooks.h -- the way from the folders below email/ to
// its notices: system events for the administrators and the account
// notices (status, missed call, black-listed caller, full mailbox, welcome).
// While an entry is null the notice is dropped with the line "Email is not
// available" (a bool entry answers false), so a daemon without email/ stays
// consistent.
// Filled:  by wire_hook_tables (frame/hook_wiring.cpp) with
//          email_notice_entries (email/account_notices.h).
// Owns:    email_notices.
// Lock:    none of its own: written once at start-up, called under
//          ctrl_run_mutex.
// Runs on: the application threads.
#pragma once

#include "runtime/str.h"

struct email_notice_hooks {
    // A system event to the addresses of email_list_performance, unless the
    // switch setting reads "false".
    void (*system_event)(int switch_setting, const str& subject, const str& text, const str& attachment);
    void (*extension_status)(int account_id);
    void (*missed_call)(int account_id, int call_object);
    // True when the notice was wanted and handed on.
    bool (*extension_blacklist)(int account_id, const str& number);
    bool (*domain_blacklist)(const str& number, int domain_id);
    bool (*mailbox_full)(int account_id, int message_count);
    void (*welcome)(int account_id);
    // One plain message per address of the list, from the global sender.
    void (*text)(const str& recipients, const str& subject, const str& body, const str& content_type,
                 const str& transfer_encoding);
};
extern email_notice_hooks email_notices;

// The entries, each dropping the notice (logged) while the table is empty.
void notify_system_event(int switch_setting, const str& subject, const str& text, const str& attachment);
void notify_extension_status(int account_id);
void notify_missed_call(int account_id, int call_object);
bool notify_extension_blacklist(int account_id, const str& number);
bool notify_domain_blacklist(const str& number, int domain_id);
bool notify_mailbox_full(int account_id, int message_count);
void notify_welcome(int account_id);
void notify_text(const str& recipients, const str& subject, const str& body, const str& content_type,
                 const str& transfer_encoding);
