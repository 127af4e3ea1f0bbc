// standins/calls_dispatch.h -- stand-ins for the dispatchers of the call
// model (calls/: dialog policy, incoming calls) until they land:
// each logs that it was called and the record it got, and hands the event to
// the test bus client when one listens.
// Owns:    nothing (standin_event_tap lives in standins/calls_events.h).
// Lock:    ctrl_run_mutex, held by the event handlers that call them.
// Runs on: the HTTP worker.
#pragma once

#include "calls/event_records.h"
#include "runtime/str.h"

// Each gets the record of its event once, after the whole event was read.
void answer_dialog_policy(const dialog_policy_event& event);
void dispatch_incoming_call(const dialog_state_event& event);
