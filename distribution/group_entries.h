// distribution/group_entries.h -- the entries of a group script's table
// (calls/group_script_hooks.h) made from the script's methods, for the ACD
// queue and the hunt group, whose events are the same.
// Owns:    nothing.
// Lock:    none: the tables are made once at start-up.
// Runs on: the start-up thread.
#pragma once

#include "calls/group_script_hooks.h"
#include "calls/script_entries.h"

// Every entry but serve_next_call, which only a queue has.
template <class script>
group_script_hooks group_script_entries()
{
    group_script_hooks table = {};
    table.on_route = script_entry<&script::on_route>;
    table.on_ringing = script_entry<&script::on_ringing>;
    table.on_connected = script_entry<&script::on_connected>;
    table.on_failed = script_entry<&script::on_failed>;
    table.on_hangup = script_entry<&script::on_hangup>;
    table.on_dtmf = script_entry<&script::on_dtmf>;
    table.on_timeout = script_entry<&script::on_timeout>;
    table.on_hold = script_entry<&script::on_hold>;
    table.music_on_hold = script_entry<&script::music_on_hold>;
    table.on_eof = script_entry<&script::on_eof>;
    return table;
}
