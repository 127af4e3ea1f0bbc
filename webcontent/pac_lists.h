// webcontent/pac_lists.h -- the personal assistant console's queue and
// conference lists: the queues and rooms named in the account's `pacusers`
// (names, not patterns), each queue with its waiting callers and its agents'
// status, each room with its participants. Every value is XML-escaped.
// Owns:    nothing; reads `users`, `extensions`, `acds`, `conferences`,
//          `cobjs`, `legs` and the queue state.
// Lock:    ctrl_run_mutex, held by every caller.
// Runs on: the web connection threads.
#pragma once

#include "runtime/str.h"

// "pacqueue": an <Acd> per queue named.
void ajax_acd_agent_list(str& out, int account_id, const str& domain_id);
// "pacconf": a <Conf> per room named.
void ajax_conference_list(str& out, int account_id, const str& domain_id);
// The <Waiting> block of the queue's callers; nothing when none waits.
void build_pac_waiting_calls(int queue_account, str& out);
// The room's <List> of participants; nothing when no call reaches it.
void build_pac_conference_participants(str& out, int domain_id, int conference_account);
