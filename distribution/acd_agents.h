// distribution/acd_agents.h -- agents logging into and out of ACD queues:
// the queue's `agents` list (account names, single spaces), the `jump`
// patterns that let an agent in or out, `ipos` (where a new agent goes) and
// `minstaff` (how many entries must stay); each change opens or closes a
// login period (distribution/agent_login_periods.h).
// Owns:    the `agents` cells of `acds`.
// Lock:    ctrl_run_mutex, held by the caller.
// Runs on: the application threads (bus events, web and SOAP requests).
#pragma once

#include "accounts/acd_agent_hooks.h"

// True when the agent is (now or already) in the queue's `agents`.
bool acd_agent_login(int account_id, int queue_account_id);
// True when the agent was taken out of the queue's `agents`.
bool acd_agent_logout(int account_id, int queue_account_id);
// The same for every queue of the agent's domain in row-id order: true when
// any one queue let the agent in (out); every queue is tried.
bool acd_agent_login_all(int account_id);
bool acd_agent_logout_all(int account_id);
// Whether the queue's `agents` names the agent (resolved in its domain).
bool acd_lists_agent(int account_id, int queue_account_id);
// Whether any queue of the agent's domain lists it.
bool is_acd_agent(int account_id);
// The agents ringing on the queue's call (every leg of the call object but
// the caller's whose `ext` names an account) are logged out of all their
// queues, unless the queue's `logout` is "false".
void logout_agents_not_answering(int call_object);

// The entries of accounts/acd_agent_hooks.h.
acd_agent_hooks acd_agent_entries();
