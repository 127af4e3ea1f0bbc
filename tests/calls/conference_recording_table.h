// tests/calls/conference_recording_table.h -- the call model's tests of
// which script method an event reaches: the conference script's table
// filled with entries that only record their name, as the other recording
// tables do (recorded_calls reads the names). The real script has
// tests of its own (tests/rooms/); the wiring unit puts it in the table.
#pragma once

#include "calls/conference_script_hooks.h"
#include "tests/common/call_recorder.h"

inline void record_conference_script()
{
    conference_script.on_route = [](int) { record_call("conference::on_route"); };
    conference_script.on_dtmf = [](int, const str&) { record_call("conference::on_dtmf"); };
    conference_script.on_hangup = [](int) { record_call("conference::on_hangup"); };
    conference_script.on_eof = [](int) { record_call("conference::on_eof"); };
    conference_script.join_room = [](int, int) { record_call("conference::join_room"); };
}

inline void clear_conference_script()
{
    conference_script = {};
}
