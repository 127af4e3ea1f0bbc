// calls/tapi_hooks.h -- the way from the call model to the TAPI interface of
// apis/, above calls/, which fills this table at start-up: the line events
// of tagged legs and the requests of x-tapi subscriptions.
// While an entry is null the event or request is dropped without a trace:
// a call model without apis/ has nobody to tell.
// Filled:  by wire_hook_tables (frame/hook_wiring.cpp) with tapi_entries
//          (apis/tapi_actions.h).
// Owns:    tapi_calls.
// Lock:    none of its own: written once at start-up, read under
//          ctrl_run_mutex.
// Runs on: the application threads (leg state changes, the HTTP worker for
//          bus events).
#pragma once

#include "runtime/str.h"

struct tapi_hooks {
    // The line event of the leg's state to the x-tapi subscriptions of the
    // account its tag names ("<account> <line>", the leg's `tapi`).
    void (*notify_call_state)(int leg_id, const str& tag);
    // The body of a request that arrived inside the x-tapi subscription of
    // the `registrations` row.
    void (*process_request)(int registration_id, const str& body);
};
extern tapi_hooks tapi_calls;

// The entries, each a no-op while the table is empty.
void tapi_leg_state_changed(int leg_id, const str& tag);
void tapi_request_arrived(int registration_id, const str& body);
