// tests/calls/extcall_recording_table.h -- the call model's tests of which
// script method an event reaches: the external-call script's table filled
// with entries that only record their name, as the other recording tables
// do (recorded_calls reads the names). The real script has tests of
// its own (tests/trunkcalls/); wire_trunk_calls puts it in the table.
#pragma once

#include "calls/extcall_script_hooks.h"
#include "tests/common/call_recorder.h"

inline void record_extcall_script()
{
    extcall_script.start = [](int, const str&) { record_call("extcall::start"); };
    extcall_script.on_ringing = [](int, const dialog_response_event&, bool) {
        record_call("extcall::on_ringing");
    };
    // The answer asks for the caller's keys, as for an extension's call.
    extcall_script.on_connected = [](int, const dialog_response_event&) {
        record_call("extcall::on_connected");
        return true;
    };
    extcall_script.on_failed = [](int, int, const str&, const str&) { record_call("extcall::on_failed"); };
    extcall_script.on_hangup = [](int, bool) { record_call("extcall::on_hangup"); };
    extcall_script.on_dtmf = [](int, const str&) { record_call("extcall::on_dtmf"); };
    extcall_script.on_timeout = [](int, const str&, const str&, int) { record_call("extcall::on_timeout"); };
    extcall_script.on_eof = [](int) { record_call("extcall::on_eof"); };
    extcall_script.is_connected = [](int) {
        record_call("extcall::is_connected");
        return true;
    };
}

inline void clear_extcall_script()
{
    extcall_script = extcall_script_hooks{};
}
