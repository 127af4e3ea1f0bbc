// email/account_notices.h -- the HTML notices to an account holder (welcome,
// caller dropped by the black list, mailbox full, missed call, extension
// status) and to a domain (caller dropped by its black list), each built
// from its template of the built-in store or the domain's override and sent
// through the account's or the domain's sender. An empty address list or a
// switch column "false" sends nothing.
// Owns:    nothing.
// Lock:    ctrl_run_mutex held by the caller; email_spool_mutex inside
//          queue_email.
// Runs on: the caller's thread.
#pragma once

#include "accounts/email_notice_hooks.h"
#include "accounts/email_page_hooks.h"
#include "runtime/str.h"

// The account's login link and web password: sent only on an administrator's
// or the owner's form action. The body is never logged.
void send_welcome_email(int account_id);
// True when the notice was wanted and handed on.
bool send_extension_blacklist_email(int account_id, const str& number);
bool send_domain_blacklist_email(const str& number, int domain_id);
bool send_mailbox_full_email(int account_id, int message_count);
// With the images the template names as inline parts (multipart/related).
void send_missed_call_email(int account_id, int call_object);
void send_extension_status_email(int account_id);
// The entries of the hook table of accounts/email_notice_hooks.h.
email_notice_hooks email_notice_entries();
// The entry of accounts/email_page_hooks.h: any template page to an account.
email_page_hooks email_page_entries();
