// standins/accounts.h -- stand-in for accounts, numbering and time (accounts/)
// until it lands: domains and time zones.
// Owns:    nothing.
// Lock:    as the callers hold it (none at start-up; ctrl_run_mutex later).
// Runs on: main.
#pragma once

#include "runtime/str.h"

void rebuild_all_domain_indexes();
void create_domain(const str& name);
void load_timezones();
