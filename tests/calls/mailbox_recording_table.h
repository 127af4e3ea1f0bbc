// tests/calls/mailbox_recording_table.h -- the call model's tests of which
// script method an event reaches: the mailbox script's table filled with
// entries that only record their name, as the other recording tables do
// (recorded_calls reads the names); the Diversion value is not
// written. The real script has tests of its own (tests/rooms/); the wiring
// unit puts it in the table.
#pragma once

#include "calls/mailbox_script_hooks.h"
#include "tests/common/call_recorder.h"

inline void record_mailbox_script()
{
    mailbox_script.on_route = [](int, bool) { record_call("mailbox::on_route"); };
    mailbox_script.on_dtmf = [](int, const str&) { record_call("mailbox::on_dtmf"); };
    mailbox_script.on_hangup = [](int) { record_call("mailbox::on_hangup"); };
    mailbox_script.on_timeout = [](int, const str&, const str&) { record_call("mailbox::on_timeout"); };
    mailbox_script.on_eof = [](int) { record_call("mailbox::on_eof"); };
    mailbox_script.set_call_diversion = [](int, int, const str&) {};
}

inline void clear_mailbox_script()
{
    mailbox_script = {};
}
