// registrar/service_flag_hooks.h -- the state of a service flag for the
// presence, dialog and button state of registrar/ and for the call model:
// the flags live in ivr/, above, which fills this table at start-up
//. While the entry is null the stored `state` of the
// flag's srvflags row is its state, and any other account is off.
// Filled:  by wire_hook_tables (frame/hook_wiring.cpp) with
//          service_flag_query_entries (ivr/ivr_services.h).
// Owns:    service_flag_queries.
// Lock:    none of its own: written once at start-up, read under
//          ctrl_run_mutex.
// Runs on: the application threads.
#pragma once

#include "runtime/str.h"

struct service_flag_hooks {
    // "true" when the flag is on (callers compare with "true").
    str (*state)(int account_id);
};
extern service_flag_hooks service_flag_queries;

str query_service_flag_state(int account_id);
