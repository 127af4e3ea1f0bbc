// distribution/acd_status.h -- what a queue and its agents are doing: the
// callers waiting in a queue, an agent's status word ("dnd", "not
// registered", "recovering", "in call", "available") and the texts of agent
// lists and durations. They change nothing.
// Owns:    nothing.
// Lock:    ctrl_run_mutex, held by the caller.
// Runs on: the application threads.
#pragma once

#include <vector>

#include "runtime/str.h"

// The display texts of the queue's callers in states "init", "waiting" and
// "next", in row-id order of their call objects.
void acd_queued_calls(std::vector<str>& out_calls, int queue_account_id);
// The agent's status word; recover_seconds is the time an agent is left
// alone after its last answered call.
void get_agent_status(str& out_status, int account_id, int recover_seconds);
// The status of an `agents` entry of the queue's `acds` row (its
// `recover_time`, below 1 meaning 5); the empty text when the name is no
// account of the domain.
void get_acd_agent_status(str& out_status, int acds_row, const str& agent_name, int domain_id);
// The accounts' names joined with ", ".
void format_agent_list(str& out_text, const std::vector<int>& account_ids);
// "H:MM:SS" from an hour on, else "MM:SS"; the empty text for 0 (or less).
void acd_duration_text(str& out_text, int seconds);
