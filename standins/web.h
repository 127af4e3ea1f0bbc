// standins/web.h -- stand-in for the console waiters of the web server until
// they land: they only count the call-state token.
// Owns:    call_state_token.
// Lock:    ctrl_run_mutex, held by the callers.
// Runs on: main at start-up; the web connection threads.
#pragma once

#include "runtime/str.h"

// Wakes the web sessions waiting for state changes of the account's domain
// (stand-in: logs only).
void post_state_change(int account_id, int domain_id, const str& xml, const str& kind);

// Advances the call-state token and wakes the web requests that wait for a
// change of call states (stand-in: the token only).
void post_call_state_change();
extern int call_state_token;
