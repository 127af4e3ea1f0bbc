// calls/dialled_strings.h -- what the call model asks about a dialled text, a
// state word or a recording setting: emergency numbers, service codes, star
// code prefixes, connected states, and whether a call is to be recorded.
// Owns:    nothing; the codes are columns of the domain's `domains` row,
//          compared as exact, case-sensitive texts (an empty column never
//          matches).
// Lock:    ctrl_run_mutex, held by every caller.
// Runs on: the application threads.
//
// None of these changes a table.
#pragma once

#include "runtime/str.h"

// The number equals a field of the domain's blank-separated `e911` list.
bool is_domain_emergency_number(int domain_id, const str& number);
// "911", or one of the domain's emergency numbers.
bool is_emergency_number(int domain_id, const str& number);
// The dialled text is a service code that a call must not simply route by
// number: it starts with "*", equals the domain's code_govm, code_wakeup or
// code_credit, starts with its code_intercom or code_callcell, or is one of
// its emergency numbers (then, and only then, out_emergency_index gets the
// number's place in the list).
bool is_domain_service_code(int domain_id, const str& dialled, int& out_emergency_index);
// The dialled text starts with one of the domain's 41 star codes (its
// feature codes for pickup, retrieve, connect and c1 are not among them).
bool has_star_code_prefix(int domain_id, const str& dialled);
// "connected", "holding" or "onhold".
bool is_connected_state(const str& state);
// Whether a call is recorded: the account's detail row (extension, ACD or
// hunt group) decides with "true" or "false" in account_column; anything
// else there, another kind of account, or no account (0) leaves it to the
// domain's domain_column being "true".
bool recording_enabled(int account_id, const str& account_column, int domain_id, const str& domain_column);
