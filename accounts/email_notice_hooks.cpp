// accounts/email_notice_hooks.cpp -- the entries of the email notice table
// (see the header).
#include "accounts/email_notice_hooks.h"

#include "runtime/log.h"

// Passes email notices on to functions entered in a table of pointers, which starts with all
// entries null. Each notify function tests its own entry, so a partly filled table works for the
// entries it has. With a null entry the call is logged and dropped; otherwise the arguments go
// through unchanged and the result of a bool entry goes back to the caller.
email_notice_hooks email_notices = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

// Answers false so that the bool functions can return it directly; the void ones call it only for
// the log line.
static bool not_available()
{
    if (log_enabled(4, 5))
        log_message(4, 5, "Email is not available", str::null);
    return false;
}

// The switch setting is only handed on here; reading it is left to the entry.
void notify_system_event(int switch_setting, const str& subject, const str& text, const str& attachment)
{
    if (!email_notices.system_event) {
        not_available();
        return;
    }
    email_notices.system_event(switch_setting, subject, text, attachment);
}

void notify_extension_status(int account_id)
{
    if (!email_notices.extension_status) {
        not_available();
        return;
    }
    email_notices.extension_status(account_id);
}

void notify_missed_call(int account_id, int call_object)
{
    if (!email_notices.missed_call) {
        not_available();
        return;
    }
    email_notices.missed_call(account_id, call_object);
}

// False can mean a null entry as well as a notice the entry did not hand on, and the caller cannot
// tell the two apart.
bool notify_extension_blacklist(int account_id, const str& number)
{
    if (!email_notices.extension_blacklist)
        return not_available();
    return email_notices.extension_blacklist(account_id, number);
}

bool notify_domain_blacklist(const str& number, int domain_id)
{
    if (!email_notices.domain_blacklist)
        return not_available();
    return email_notices.domain_blacklist(number, domain_id);
}

bool notify_mailbox_full(int account_id, int message_count)
{
    if (!email_notices.mailbox_full)
        return not_available();
    return email_notices.mailbox_full(account_id, message_count);
}

void notify_welcome(int account_id)
{
    if (!email_notices.welcome) {
        not_available();
        return;
    }
    email_notices.welcome(account_id);
}

void notify_text(const str& recipients, const str& subject, const str& body, const str& content_type,
                 const str& transfer_encoding)
{
    if (!email_notices.text) {
        not_available();
        return;
    }
    email_notices.text(recipients, subject, body, content_type, transfer_encoding);
}
