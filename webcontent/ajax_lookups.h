// webcontent/ajax_lookups.h -- the AJAX actions that look names up: the
// suggestion lists of "search_suggest", the three name checks and the two
// account lookups, from the request's parameters and the session's values.
// Owns:    nothing.
// Lock:    ctrl_run_mutex, held by the callers.
// Runs on: the web connection threads.
//
// A session without a login (level 4) reads no domain: its lists are empty,
// its checks find nothing and its lookups answer the empty text.
#pragma once

#include <map>

#include "runtime/str.h"

// The answer of the action ("search_suggest", "verify_extension",
// "verify_service_flag", "verify_agents", "get_user_id", "get_user_type") for
// the session's domain, account and level. False when there is nothing to
// answer: another action, or "search_suggest" without a non-empty search
// parameter.
bool ajax_lookup_answer(const str& action, const std::map<str, str>& parameters, int domain_id, int account_id,
                        int level, str& out_text);
