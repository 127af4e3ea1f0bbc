// tests/calls/conference_recording_table.h -- the call model's tests of
// which script method an event reaches: the conference script's table
// filled with entries that only log their name, as the stand-in scripts of
// the other types do (standins_called reads the names). The real script has
// tests of its own (tests/rooms/); the wiring unit puts it in the table.
#pragma once

#include "calls/conference_script_hooks.h"
#include "standins/standin_log.h"

inline void record_conference_script()
{
    conference_script.on_route = [](int) { standin_called("conference::on_route"); };
    conference_script.on_dtmf = [](int, const str&) { standin_called("conference::on_dtmf"); };
    conference_script.on_hangup = [](int) { standin_called("conference::on_hangup"); };
    conference_script.on_eof = [](int) { standin_called("conference::on_eof"); };
    conference_script.join_room = [](int, int) { standin_called("conference::join_room"); };
}

inline void clear_conference_script()
{
    conference_script = {};
}
