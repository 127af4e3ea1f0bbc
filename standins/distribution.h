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

// The phone directory document of the calls waiting in the ACD queue
// (stand-in: a fixed document naming the queue).
str build_acd_call_directory_xml(int domain_id, int acd_account_id);

// Parks the account's call (its leg) on the orbit named by the text, or on a
// free one: non-zero when parked. The stand-in records the call with its
// arguments and answers park_call_standin_answer (0 unless a test sets it).
int park_call(int account_id, int leg, const str& orbit);
extern int park_call_standin_answer;
