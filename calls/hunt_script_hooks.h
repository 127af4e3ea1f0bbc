// calls/hunt_script_hooks.h -- the table of the hunt-group script, which
// lives in distribution/, above calls/: the ACD queue's shape without
// serve_next_call (calls/group_script_hooks.h).
// Filled:  by wire_hook_tables (frame/hook_wiring.cpp) with
//          hunt_script_entries (distribution/hunt.h).
// Owns:    nothing: hunt_script is defined in calls/group_script_hooks.cpp.
// Lock:    none.
// Runs on: the application threads.
#pragma once

#include "calls/group_script_hooks.h"

using hunt_script_hooks = group_script_hooks;
extern hunt_script_hooks hunt_script;
