// calls/mailbox_script_hooks.cpp -- the mailbox script's table and its
// entries (see the header).
#include "calls/mailbox_script_hooks.h"

#include "calls/script_entries.h"

// Leads calls and their events to the mailbox script through a table of function pointers that
// starts out all null. Each wrapper hands run_entry the pointer, the names of script and entry,
// and the arguments in the order of the table's signature.
mailbox_script_hooks mailbox_script = {};

static const char* const mailbox_name = "Mailbox";

void mailbox_route(int call, bool owner)
{
    run_entry(mailbox_script.on_route, mailbox_name, "on_route", call, owner);
}

void mailbox_dtmf(int call, const str& key) { run_entry(mailbox_script.on_dtmf, mailbox_name, "on_dtmf", call, key); }

void mailbox_hangup(int call) { run_entry(mailbox_script.on_hangup, mailbox_name, "on_hangup", call); }

void mailbox_timeout(int call, const str& first, const str& second)
{
    run_entry(mailbox_script.on_timeout, mailbox_name, "on_timeout", call, first, second);
}

void mailbox_eof(int call) { run_entry(mailbox_script.on_eof, mailbox_name, "on_eof", call); }

void mailbox_record_greeting(int call)
{
    // The entry's name differs from the wrapper's here, so the text follows the table's field.
    run_entry(mailbox_script.start_from_star_code, mailbox_name, "start_from_star_code", call);
}

void note_call_diversion(int call, int account_id, const str& reason)
{
    // Unlike the events above, this one records a reason and an account on the call object.
    run_entry(mailbox_script.set_call_diversion, mailbox_name, "set_call_diversion", call, account_id, reason);
}
