// standins/distribution.h -- stand-in for call distribution (distribution/)
// until it lands: agents logging into and out of the ACD queues of their
// domain.
// Owns:    nothing.
// Lock:    as the callers hold it (ctrl_run_mutex).
// Runs on: the application threads.
#pragma once

#include "runtime/str.h"

// Logs the agent into (out of) every ACD queue of its domain that lists it.
void acd_agent_login_all(int account_id);
void acd_agent_logout_all(int account_id);
// Records a login or logout ("login", "logout") with the reason for every ACD
// queue of the account's domain in the table `login`.
void record_agent_login_all(int account_id, const str& reason, const str& action);
// acd::serve_next_call: the ACD queue that ran the call (built from the call
// object) offers its next waiting caller to the agent that is now free.
void acd_serve_next_call(int call_object);
