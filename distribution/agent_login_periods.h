// distribution/agent_login_periods.h -- the table `login`: one row per login
// period of an agent in an ACD queue (`e` agent, `g` queue, `s` start, `n`
// end, `r` why it ended), opened and closed here; the pair's periods that
// ended before the current local day go at each action.
// Owns:    the rows of `login` (the account deletion removes them too).
// Lock:    ctrl_run_mutex, held by the caller.
// Runs on: the application threads.
#pragma once

#include <vector>

#include "runtime/protocol_words.h"
#include "runtime/str.h"

// "login" opens a period unless the pair's newest row is open; any other
// action closes the newest open row with the reason, or writes a closed row
// with an empty start when the pair has no row. Then the pair's rows from
// the oldest up to the first open one are deleted when they ended at or
// before the start of today in the agent's domain.
void record_agent_login(int account_id, int queue_account_id, const str& reason, const str& action);
// record_agent_login for every ACD queue of the agent's domain, whether it
// lists the agent or not.
void record_agent_login_all(int account_id, const str& reason, const str& action);
// The pair's rows in ascending row id.
std::vector<int> agent_login_rows(int account_id, int queue_account_id);
