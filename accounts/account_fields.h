// accounts/account_fields.h -- readers and predicates over one account: its
// type, whether it is disabled, its names, its domain and its extension cells.
// Owns:    nothing; reads `users`, `user_alias` and `extensions`.
// Lock:    ctrl_run_mutex, held by every caller.
// Runs on: the application threads.
//
// An account is a `users` row (account_id, 0 for none). Its `type` is one of
// eleven names, each also the name of the table that holds the account's
// details in the row named by its `id` cell. Its `alias` cell names its
// primary `user_alias` row. Reading a missing row gives empty cells, so every
// predicate is false for a deleted account and its names are empty.
#pragma once

#include "runtime/str.h"

bool is_account_type_name(const str& name);     // exactly one of the eleven type names
bool is_account_disabled(int account_id);       // `disabled` is exactly "true"
bool is_extension_account(int account_id);
bool is_callingcard_account(int account_id);
bool is_hunt_account(int account_id);
bool is_hoot_account(int account_id);
bool is_ivrnode_account(int account_id);
bool is_acd_account(int account_id);
bool is_orbit_account(int account_id);

// The stored name of the account's primary alias.
str get_account_name(int account_id);
// The account's domain. An account whose `domain` cell is empty or 0 takes the
// domain of its primary alias, and that is written into its row at once.
int get_account_domain(int account_id);
// A cell of the account's `extensions` row; empty when the row or the column
// is missing. The type is not checked: callers pass extension accounts.
str get_extension_field(int account_id, const str& column);
// The typed forms (`display`) of all the account's aliases joined by single
// spaces: the primary alias first, the others in the table's order.
str get_account_alias_list(int account_id);
