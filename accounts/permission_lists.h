// accounts/permission_lists.h -- the lists in an extension's row that name
// the accounts it may act on (barge, intercom, call a cell phone, ring
// through do-not-disturb...), or on the called side who may call it.
// Owns:    nothing.
// Lock:    ctrl_run_mutex, held by the caller (reads the account tables).
// Runs on: the application threads.
//
// A list is words between blanks, each one of: "*" (every account); a range
// "200-299" (an account whose name is a number from the first to the
// second, both included); any other word, a number pattern of
// accounts/number_patterns.h against the account's name. A range word is
// matched as a pattern when the name is not a number. The first word that
// admits the account decides.
#pragma once

#include "runtime/str.h"

// Whether the list admits the account (its primary name); an empty list
// gives default_result, the list "*" true for every account.
bool account_matches_list(int account_id, const str& list, bool default_result);
// Whether the acting account's permission column of its extension row
// (`barge`, `picom`, `pcall`...) admits the target account; an empty column
// gives default_result.
bool extension_permits(int acting_account, int target_account, const str& column, bool default_result);
// The rule on a name rather than an account, for the callers and tests that
// hold the name already.
bool name_matches_list(const str& name, const str& list, bool default_result);
