// calls/mailbox_script_hooks.cpp -- the mailbox script's table and its
// entries (see the header).
#include "calls/mailbox_script_hooks.h"

#include "runtime/log.h"

mailbox_script_hooks mailbox_script = {};

// A mailbox event without the script: our own wiring fault.
static void mailbox_missing(const char* what)
{
    if (log_enabled(3, 0))
        log_message(3, 0, str::format("Mailbox: no script for %s", what), str::null);
}

void mailbox_route(int call_object, bool owner)
{
    if (!mailbox_script.on_route)
        return mailbox_missing("on_route");
    mailbox_script.on_route(call_object, owner);
}

void mailbox_dtmf(int call_object, const str& key)
{
    if (!mailbox_script.on_dtmf)
        return mailbox_missing("on_dtmf");
    mailbox_script.on_dtmf(call_object, key);
}

void mailbox_hangup(int call_object)
{
    if (!mailbox_script.on_hangup)
        return mailbox_missing("on_hangup");
    mailbox_script.on_hangup(call_object);
}

void mailbox_timeout(int call_object, const str& first, const str& second)
{
    if (!mailbox_script.on_timeout)
        return mailbox_missing("on_timeout");
    mailbox_script.on_timeout(call_object, first, second);
}

void mailbox_eof(int call_object)
{
    if (!mailbox_script.on_eof)
        return mailbox_missing("on_eof");
    mailbox_script.on_eof(call_object);
}

void mailbox_record_greeting(int call_object)
{
    if (!mailbox_script.start_from_star_code)
        return mailbox_missing("start_from_star_code");
    mailbox_script.start_from_star_code(call_object);
}

void note_call_diversion(int call_object, int account_id, const str& reason)
{
    if (!mailbox_script.set_call_diversion)
        return mailbox_missing("set_call_diversion");
    mailbox_script.set_call_diversion(call_object, account_id, reason);
}
