// calls/acd_script_hooks.h -- the table of the ACD queue script, which lives
// in distribution/, above calls/; its entries are the group script's
// (calls/group_script_hooks.h).
// Filled:  by wire_hook_tables (frame/hook_wiring.cpp) with
//          acd_script_entries (distribution/acd.h).
// Owns:    nothing: acd_script is defined in calls/group_script_hooks.cpp.
// Lock:    none.
// Runs on: the application threads.
#pragma once

#include "calls/group_script_hooks.h"

using acd_script_hooks = group_script_hooks;
extern acd_script_hooks acd_script;
