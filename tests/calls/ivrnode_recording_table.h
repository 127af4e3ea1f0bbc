// tests/calls/ivrnode_recording_table.h -- the call model's tests of which
// script method an event reaches: the IVR-node script's table filled with
// entries that only log their name, as the stand-in scripts of the other
// types do (standins_called reads the names). The real script has tests of
// its own (tests/ivr/); the wiring unit puts it in the table.
#pragma once

#include "calls/ivrnode_script_hooks.h"
#include "standins/standin_log.h"

inline void record_ivrnode_script()
{
    ivrnode_script.on_route = [](int) { standin_called("ivrnode::on_route"); };
    ivrnode_script.on_dtmf = [](int, const str&) { standin_called("ivrnode::on_dtmf"); };
    ivrnode_script.on_timeout = [](int, const str&, const str&) { standin_called("ivrnode::on_timeout"); };
    ivrnode_script.on_eof = [](int) { standin_called("ivrnode::on_eof"); };
}

inline void clear_ivrnode_script()
{
    ivrnode_script = {};
}
