// tests/calls/mailbox_recording_table.h -- the call model's tests of which
// script method an event reaches: the mailbox script's table filled with
// entries that only log their name, as the stand-in scripts of the other
// types do (standins_called reads the names); the Diversion value is not
// written. The real script has tests of its own (tests/rooms/); the wiring
// unit puts it in the table.
#pragma once

#include "calls/mailbox_script_hooks.h"
#include "standins/standin_log.h"

inline void record_mailbox_script()
{
    mailbox_script.on_route = [](int, bool) { standin_called("mailbox::on_route"); };
    mailbox_script.on_dtmf = [](int, const str&) { standin_called("mailbox::on_dtmf"); };
    mailbox_script.on_hangup = [](int) { standin_called("mailbox::on_hangup"); };
    mailbox_script.on_timeout = [](int, const str&, const str&) { standin_called("mailbox::on_timeout"); };
    mailbox_script.on_eof = [](int) { standin_called("mailbox::on_eof"); };
    mailbox_script.set_call_diversion = [](int, int, const str&) {};
}

inline void clear_mailbox_script()
{
    mailbox_script = {};
}
