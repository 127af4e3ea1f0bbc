// webadmin/dial_plan_trunks.h -- which trunks a dial plan of a domain may
// route to: the domain's own trunks and the trunks of other domains whose
// `global` is "true". The editor offers those that are enabled and not
// inbound only; saving and the CSV import accept no others.
// Owns:    nothing.
// Lock:    ctrl_run_mutex, held by the caller (tables).
// Runs on: the web connection threads.
#pragma once

#include <map>

#include "runtime/str.h"

// The three marks an entry may hold instead of a trunk id: "-", "+", "*".
bool is_dial_plan_trunk_mark(const str& value);
// The trunk row exists and belongs to the domain or is global ("true").
bool dial_plan_may_use_trunk(int trunk_id, const str& domain_id);
// The trunks the editor offers, id -> name: usable by the domain, `dis` not
// "true", `dir` not "i".
std::map<int, str> dial_plan_trunk_choices(const str& domain_id);
// The trunk a CSV line names: the domain's own trunk of that name, else a
// global trunk of another domain; 0 when none.
int dial_plan_trunk_by_name(const str& name, const str& domain_id);
