// distribution/park_pickup_entries.h -- the park orbits, pickup and intercept
// of distribution/ as the call model's table (calls/park_pickup_hooks.h).
// Owns:    nothing.
// Lock:    none: the table is made once at start-up.
// Runs on: the start-up thread.
#pragma once

#include "calls/park_pickup_hooks.h"

park_pickup_hooks park_pickup_entries();
