// tests/calls/caller_recording_table.h -- the call model's tests of which
// script method an event reaches: the caller script's table filled with
// entries that only record their name (recorded_calls reads the names). The
// real script has tests of its own (tests/starcodes/).
#pragma once

#include "calls/caller_script_hooks.h"
#include "tests/common/call_recorder.h"

inline void record_caller_script()
{
    caller_script.on_connected = [](int, const dialog_response_event&) { record_call("caller::on_connected"); };
    caller_script.on_failed = [](int, int, const dialog_response_event&, const str&) {
        record_call("caller::on_failed");
    };
    caller_script.on_dtmf = [](int, const str&) { record_call("caller::on_dtmf"); };
    caller_script.on_timeout = [](int, const str&, const str&) { record_call("caller::on_timeout"); };
    caller_script.on_hold = [](int, bool) {
        record_call("caller::on_hold");
        return false;
    };
    caller_script.on_eof = [](int) { record_call("caller::on_eof"); };
}

inline void clear_caller_script()
{
    caller_script = caller_script_hooks{};
}
