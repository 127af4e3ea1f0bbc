// registrar/acd_directory_hooks.h -- the way from the presence publisher to
// the phone directory of an ACD queue's calls, built by distribution/, which
// lies above this folder and fills the table at start-up. While the entry is
// null the directory is the empty text (logged at level 8), so no document
// is sent and the folders below run their own tests without distribution/.
// Filled:  by wire_hook_tables (frame/hook_wiring.cpp) with
//          acd_directory_entries (distribution/acd_call_lists.h).
// Owns:    acd_directory_calls.
// Lock:    none of its own: written once at start-up, read under
//          ctrl_run_mutex.
// Runs on: the application threads.
#pragma once

#include "runtime/str.h"

struct acd_directory_hooks {
    // distribution/acd_call_lists.h: build_acd_call_directory_xml.
    void (*build_directory)(str& out_xml, int domain_id, int queue_account_id);
};
extern acd_directory_hooks acd_directory_calls;

// The queue's phone directory document; the empty text when the queue has
// no call or the table is empty.
str hooked_acd_call_directory_xml(int domain_id, int queue_account_id);
