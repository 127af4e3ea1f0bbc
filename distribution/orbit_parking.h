// distribution/orbit_parking.h -- parking an account's held call on an orbit,
// finding the parked call an account retrieves, and the account's held leg.
// Owns:    nothing: an orbit is occupied exactly while a call object has it
//          in `iu`.
// Lock:    ctrl_run_mutex, held by every caller.
// Runs on: the application threads.
#pragma once

#include "runtime/str.h"

// Parks the account's held call (its latest hold) on the named orbit, or with
// no name on the first free orbit of the account's `orbits` list; the orbit
// account, 0 when nothing was parked. The leg argument is not used.
int park_orbit_call(int account_id, int leg, const str& orbit_name);
// The call object the account retrieves: the first call on the named orbit
// (or IVR node whose dialog_subscribe lets the account pick up), else on the first occupied orbit of its list, else (with
// no list) the domain's first parked call; 0 when none.
int find_orbit_call(int account_id, int leg, const str& orbit_name);
// The account's leg in state "holding" whose call went on hold last; 0 when
// none.
int park_held_leg(int account_id);
// The first call object that has the account in `iu`, in row order; 0 when
// none.
int park_first_call_of(int account_id);
