// sip/sip_connection_hooks.h -- what the SIP stack asks of the process frame
// for a stream connection it opened itself: its reader thread.
// Filled:  by wire_hook_tables (frame/hook_wiring.cpp) with
//          sip_connection_entries (frame/hook_wiring.cpp).
// Owns:    sip_connection_calls, filled by frame/ at start-up (null until then,
//          and in tests that read the connection themselves).
// Lock:    srv_run_mutex, held by the callers.
// Runs on: the SIP threads of the server core and the SIP worker.
#pragma once

#include "runtime/str.h"

struct sip_connection_hooks {
    // Gives the connection of sip_connections under name a thread number and
    // its reader thread (srv_run_mutex held; released while the thread starts).
    void (*start_thread)(const str& name);
};
extern sip_connection_hooks sip_connection_calls;
