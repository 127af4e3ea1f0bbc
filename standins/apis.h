// standins/apis.h -- stand-ins for the CSTA events of the external
// application interfaces (apis/) until they land there.
// Owns:    nothing.
// Lock:    as the callers hold it (ctrl_run_mutex).
// Runs on: main.
#pragma once

#include "runtime/str.h"

// Feature events (forwarding, do-not-disturb) to the CSTA sessions that
// monitor the account (stand-in: logs only).
void csta_notify_feature(int account_id, const str& column, const str& value);
// The CSTA call event of the leg's state (text, state and reason words) to
// the sessions that monitor its device (stand-in: logs only).
void csta_notify_leg_state(int leg_id, const str& text, const str& state, const str& reason);
