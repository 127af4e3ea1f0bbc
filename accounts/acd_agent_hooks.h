// accounts/acd_agent_hooks.h -- the way from the account code and the
// registration code to the ACD agents of distribution/ (logging agents into
// and out of queues, recording login periods, asking whether a queue lists
// an agent), which lies above both: it fills this table at start-up.
// While an entry is null the call does nothing and answers false (logged at
// level 8), so the folders below run their own tests without distribution/.
// Filled:  by wire_hook_tables (frame/hook_wiring.cpp) with
//          acd_agent_entries (distribution/acd_agents.h).
// Owns:    acd_agent_calls.
// Lock:    none of its own: written once at start-up, read under
//          ctrl_run_mutex.
// Runs on: the application threads.
#pragma once

#include "runtime/str.h"

struct acd_agent_hooks {
    // distribution/acd_agents.h: acd_agent_login, acd_agent_logout.
    bool (*login)(int account_id, int queue_account_id);
    bool (*logout)(int account_id, int queue_account_id);
    // distribution/acd_agents.h: acd_agent_login_all, acd_agent_logout_all.
    bool (*login_all)(int account_id);
    bool (*logout_all)(int account_id);
    // distribution/agent_login_periods.h: record_agent_login_all.
    void (*record_login_all)(int account_id, const str& reason, const str& action);
    // distribution/acd_agents.h: acd_lists_agent, is_acd_agent.
    bool (*lists_agent)(int account_id, int queue_account_id);
    bool (*is_agent)(int account_id);
};
extern acd_agent_hooks acd_agent_calls;

// The entries, each false (or nothing) while the table is empty.
bool hooked_acd_agent_login(int account_id, int queue_account_id);
bool hooked_acd_agent_logout(int account_id, int queue_account_id);
bool hooked_acd_agent_login_all(int account_id);
bool hooked_acd_agent_logout_all(int account_id);
void hooked_record_agent_login_all(int account_id, const str& reason, const str& action);
bool hooked_acd_lists_agent(int account_id, int queue_account_id);
bool hooked_is_acd_agent(int account_id);
