// tests/calls/service_flag_recording_table.h -- the call model's tests of
// which script method an event reaches: the service-flag script's table
// filled with entries that only record their name, as the other recording
// tables do (recorded_calls reads the names). The real script has
// tests of its own (tests/ivr/); the wiring unit puts it in the table.
#pragma once

#include "calls/service_flag_script_hooks.h"
#include "tests/common/call_recorder.h"

inline void record_service_flag_script()
{
    service_flag_script.on_route = [](int) { record_call("srvflag::on_route"); };
    service_flag_script.on_dtmf = [](int, const str&) { record_call("srvflag::on_dtmf"); };
    service_flag_script.on_eof = [](int) { record_call("srvflag::on_eof"); };
}

inline void clear_service_flag_script()
{
    service_flag_script = {};
}
