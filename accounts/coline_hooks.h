// accounts/coline_hooks.h -- the way from the folders below trunkcalls/ (the
// dial plans, the presence buttons, the incoming calls of the call model) to
// the CO lines, which live in trunkcalls/co_lines.h.
// While an entry is null: an allocation gives line 0 (as for a trunk without
// lines), a line is free when it is the trunk's and no leg holds it, and no
// seize ever times out.
// Filled:  by wire_hook_tables (frame/hook_wiring.cpp) with coline_entries
//          (trunkcalls/co_lines.h).
// Owns:    coline_calls.
// Lock:    none of its own: written once at start-up, called under
//          ctrl_run_mutex.
// Runs on: the application threads.
#pragma once

#include "runtime/str.h"

struct coline_hooks {
    bool (*allocate)(int trunk_id, const str& excluded_direction, int& out_coline_id, int account_id,
                     const str& line_name);
    bool (*is_free)(int trunk_id, int coline_id);
    bool (*check_seize_timeout)(int coline_id);
};
extern coline_hooks coline_calls;

// The entries, each with the default above while the table is empty.
bool coline_allocate(int trunk_id, const str& excluded_direction, int& out_coline_id, int account_id,
                     const str& line_name);
bool coline_is_free(int trunk_id, int coline_id);
bool coline_check_seize_timeout(int coline_id);
