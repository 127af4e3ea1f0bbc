// calls/leg_event_dispatch.h -- the dispatchers of the core's events on one
// leg of a call: its responses (ringing, answer, failure), its hang-up, its
// keys, its hold and take-back, and the dialog timers armed on it. Each finds
// the leg by its bus name, keeps the call model's bookkeeping and hands the
// event to the call script of the call's type (calls/call_script_dispatch.h).
// Owns:    nothing: the rows of `legs` and `cobjs` (calls/calls.h).
// Lock:    ctrl_run_mutex, held by every caller (the bus drain, the CSTA
//          request handlers).
// Runs on: the HTTP worker; CSTA connection threads for made-up holds.
//
// Commands go out on the bus in the order they are sent here and take effect
// after the caller returns.
#pragma once

#include "calls/event_records.h"

// A response on a leg the application placed (the bus handler), or a made-up
// answer (code 200) from the incoming calls, the joining of legs and the
// confirmation key. 180..199 ring, 200..299 answer, 300 and above fail; lower
// codes, unknown or terminated legs, legs without a call and the caller's own
// leg are dropped ("Received response for primary call", category 1, level 1).
void dispatch_call_connect(const dialog_response_event& event);

// The core reports that the leg's dialog ended: listen-in partners first,
// then the script (unless the application ended the leg itself), then the
// row goes (end_leg) with the event's report.
void dispatch_call_hangup(const dialog_hangup_event& event);

// A key on the leg: the confirmation key connects the call; an extension's
// keys are collected for the recording codes of the domain; then the script
// of the caller's leg (or the attendant's for another leg) gets the key.
void dispatch_call_dtmf(const dialog_dtmf_event& event);

// The leg's media direction changed: "recvonly", "sendonly" and "inactive"
// hold, any other word takes back. Trunk legs change nothing.
void dispatch_call_hold(const dialog_hold_event& event);

// A dialog timer of the leg ran out: "tocrg" is the next prepaid charging
// step, any other goes to the script.
void dispatch_call_timeout(const dialog_timeout_event& event);

// The leg whose bus name is call_id, as the dispatchers look it up; 0 when no
// leg has it, after logging "<kind>: Call <call_id> not found" at that
// category and level.
int find_event_leg(const str& call_id, const char* kind, int log_category, int log_level);
