// standins/distribution.h -- stand-in for call distribution (distribution/)
// until it lands: agents logging into and out of the ACD queues of their
// domain.
// Owns:    nothing.
// Lock:    as the callers hold it (ctrl_run_mutex).
// Runs on: the application threads.
#pragma once

#include "runtime/str.h"

// acd::on_hangup, hunt::on_hangup: the queue's or hunt group's script of the
// call runs its hang-up handling (statistics, next caller, end of the group
// call) for the leg that hung up.
void acd_on_hangup(int call_object, int leg);
void hunt_on_hangup(int call_object, int leg);
// The paging account starts its next queued recorded page when none is being
// set up.
void page_recorded_message(int account_id);

// Logs the agent into (out of) every ACD queue of its domain that lists it.
void acd_agent_login_all(int account_id);
void acd_agent_logout_all(int account_id);
// Records a login or logout ("login", "logout") with the reason for every ACD
// queue of the account's domain in the table `login`.
void record_agent_login_all(int account_id, const str& reason, const str& action);
// acd::serve_next_call: the ACD queue that ran the call (built from the call
// object) offers its next waiting caller to the agent that is now free.
void acd_serve_next_call(int call_object);

// The ringing leg of the named account that the account may pick up (flag:
// directed pickup), or any such leg; 0 when none (the stand-ins: always 0).
int pickup_directed(int account_id, int new_leg, const str& target_name, int flag);
int pickup_undirected(int account_id, int new_leg);
// The call object parked on the named orbit (or the account's orbits); 0
// when none (the stand-in: always 0).
int find_parked_call(int account_id, int leg, const str& orbit_name);
