// calls/trunk_numbers.h -- the numbers of calls that arrive from a trunk or on
// the loopback trunk: brought into global form by the trunk's (or the
// domain's) rules, and the dialled number of a trunk call mapped to an account
// by the trunk's direct-dial entries.
// Owns:    nothing; reads `trunks`, `domains`, `users` and the aliases.
// Lock:    ctrl_run_mutex, held by every caller.
// Runs on: the HTTP worker, inside the GetDialogState handler.
//
// None of them refuses a call: an unidentified destination empties the request
// URI (unless the trunk routes such calls by number), and the caller refuses.
#pragma once

#include "calls/event_records.h"
#include "calls/incoming_call_values.h"

// From, To and URI texts in global form by the trunk's `glob`, `tel` and
// domain codes, the request URI's host the trunk domain's name; the trunk's
// credentials for the dialog; with `from_user` the caller account and the
// diversion reason. Sets the caller number.
void normalize_trunk_call(int trunk_id, const dialog_state_event& event, incoming_call_values& call);

// The same forms by the codes of the domain named in the event's request URI;
// the caller number is the From user as it came. An unknown domain changes
// nothing else.
void normalize_loopback_call(const dialog_state_event& event, incoming_call_values& call);

// Maps the parsed request URI (or the event's To user) through the trunk's
// `dial_extension` entries to the destination account; see the header comment
// for what an unidentified destination does.
void map_trunk_call_destination(int trunk_id, const dialog_state_event& event, incoming_call_values& call);
