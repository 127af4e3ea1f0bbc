// accounts/dial_plans.h -- where an outgoing call goes: the dial plan of the
// caller (or of its domain, or of the trunk the call came from) is tried entry
// by entry in order of preference, and the first entry that matches routes
// the call to a trunk, blocks it, sends it to a local account or loops it back
// into the system; and the number format a trunk's provider expects.
// Owns:    nothing; reads `users`, `domains`, `dial_plan`, `dial_plan_entry`,
//          `trunks`, `colines` and `legs`. Nothing is cached between calls.
// Lock:    ctrl_run_mutex, held by every caller.
// Runs on: the application threads.
//
// An entry's pattern and replacement are written in a simple form (digit
// prefixes with "*", "x" place holders, "|" alternatives) or as a regular
// expression and its replacement; the simple forms are turned into the latter
// and matched by regex_replace against "user@host" of the destination, case
// ignored. The entry's trunk field: a trunk row id, "-" (block), "+" (a local
// account of the caller's domain) or "*" (a local account of any domain).
#pragma once

#include "runtime/regex.h"
#include "runtime/str.h"

class sip_uri;

// The start preference of a first evaluation: every entry is tried.
const int dial_plan_first_preference = -2147483647 - 1;

// What an evaluation decided. A call goes to a trunk only when trunk_id is not
// 0, destination is not empty and the trunk exists.
struct dial_plan_route {
    int trunk_id = 0;
    str destination;        // request URI ("<sip:...>"), account name, or empty: no route
    int preference = 0;     // of the entry used; the start preference when none
    bool loopback = false;  // a "*" entry found a local account
    str coline_name;        // the CO line the trunk entry picked, empty when none
};

// Tries the plan's entries with a preference above start_preference (failover
// passes the preference of the route that failed). coline_id: the CO line the
// call is bound to, or 0; leg_id: the caller's `legs` row, whose trunk chooses
// the plan when the account has no plan and no domain.
dial_plan_route evaluate_dial_plan(int account_id, const sip_uri& destination, int coline_id,
                                   int start_preference, int leg_id);
// The `cmc` of the first entry that matches the number ("c": ask for a
// customer code, "p": ask for the PIN), or empty. Entries for other trunks
// than the one of the bound CO line are skipped.
str get_dial_plan_cmc(int account_id, const str& number, int coline_id);
// The regular expression of an entry's pattern.
str expand_dial_plan_pattern(const str& pattern);
// The replacement of a trunk or loopback entry.
str expand_dial_plan_replacement(const str& replacement);
// "r" the trunk's registrar (else outbound proxy), "a" the account's caller
// number on the trunk, "c" empty, "x" "y" "z" the account's param1..3.
regex_variables build_dial_plan_variables(int trunk_id, int account_id);
// A global number ("+...") as the trunk's provider expects it by the trunk's
// `glob` and its domain's country and area code; other numbers unchanged.
str format_number_for_trunk(int trunk_id, const str& number);
