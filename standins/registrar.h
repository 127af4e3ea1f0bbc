// standins/registrar.h -- stand-in for the core's registration store until it
// lands: removing a registration goes to a hook that tests set, and does
// nothing while the hook is null; the counts of the status dump are 0 (no
// registration exists yet).
// Owns:    registration_calls.
// Lock:    srv_run_mutex, held by the callers.
// Runs on: the SIP connection threads.
#pragma once

#include "runtime/str.h"

struct registration_hooks {
    void (*remove_registration)(const str& key);
};
extern registration_hooks registration_calls;

// Expires the registration with this key at once.
void remove_registration(const str& key);

// Entries of reg_ins and of ipadr2regs, for the status dump.
int reg_in_count();
int ipadr2regs_count();
