// distribution/pickup.h -- which leg a call pickup takes: the ringing call of
// a named account (directed) or of any account the picker may take
// (undirected). The caller joins the legs.
// Owns:    nothing.
// Lock:    ctrl_run_mutex, held by every caller.
// Runs on: the application threads.
#pragma once

#include "runtime/str.h"

// The leg to connect the account with when it picks up a call of the named
// account of its domain; 0 when there is none or it may not. Own leg is never
// taken; log flag 0 keeps the line about an account type that has no calls to
// pick up out of the log.
int pickup_directed_leg(int account_id, int own_leg, const str& target_name, int log_flag);
// The leg an undirected pickup takes: by the account's `pickups` list, or
// without one a hunt-group call, then an extension call, then a queue call of
// the domain whose target lets the account watch it; 0 when none.
int pickup_undirected_leg(int account_id, int own_leg);
