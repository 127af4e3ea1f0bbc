// tests/calls/ivrnode_recording_table.h -- the call model's tests of which
// script method an event reaches: the IVR-node script's table filled with
// entries that only record their name, as the other recording tables do
// (recorded_calls reads the names). The real script has tests of
// its own (tests/ivr/); the wiring unit puts it in the table.
#pragma once

#include "calls/ivrnode_script_hooks.h"
#include "tests/common/call_recorder.h"

inline void record_ivrnode_script()
{
    ivrnode_script.on_route = [](int) { record_call("ivrnode::on_route"); };
    ivrnode_script.on_dtmf = [](int, const str&) { record_call("ivrnode::on_dtmf"); };
    ivrnode_script.on_timeout = [](int, const str&, const str&) { record_call("ivrnode::on_timeout"); };
    ivrnode_script.on_eof = [](int) { record_call("ivrnode::on_eof"); };
}

inline void clear_ivrnode_script()
{
    ivrnode_script = {};
}
