// calls/incoming_calls.h -- the application's answer to a new incoming dialog
// (GetDialogState): who calls whom, in which domain, within which limits; the
// call object and the caller's leg; then routing, or the join of a request
// that replaces a leg of another call.
// Owns:    nothing of its own; writes one `cobjs` row and one `legs` row per
//          accepted call, after every refusal test has passed.
// Lock:    ctrl_run_mutex, held for the whole run.
// Runs on: the HTTP worker, inside the drain of the bus queue.
//
// Every refusal is one SetDialogState to the caller's dialog with a SIP code
// and reason, and leaves no row behind.
#pragma once

#include "calls/event_records.h"

// True when the call was handed to route_call; false when it was refused or
// handled as a Replaces request.
bool dispatch_incoming_call(const dialog_state_event& event);

// Joins the new leg to the call of the kept leg: the other legs of the kept
// leg's call are hung up with 486, music on hold is cleared on both, and the
// kept leg and the new one are connected. Nothing when both legs are already
// in one call.
void replace_call_leg(int kept_leg, int new_leg, bool answer);
