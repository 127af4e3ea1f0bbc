// standins/accounts.h -- stand-in for accounts, numbering and time (accounts/)
// until it lands: creating domains.
// Owns:    nothing.
// Lock:    as the callers hold it (none at start-up; ctrl_run_mutex later).
// Runs on: main.
#pragma once

#include "runtime/str.h"

void create_domain(const str& name);
