// calls/call_script_dispatch.h -- the one table by which an event on a call
// reaches the script of the call object's `type`: which method runs for which
// type, what it gets and what comes back.
// Owns:    nothing; every dispatch builds the script object on the stack from
//          the call object id, calls one method and destroys it, which writes
//          the script's columns back to the `cobjs` row (calls/call_script.h).
// Lock:    ctrl_run_mutex, held by every caller (the bus drain holds it).
// Runs on: the application threads (the dispatchers of the call events).
//
// A method may end legs, remove the call object or start legs: callers read
// no script column afterwards and re-read any leg or call column they need.
#pragma once

#include "calls/event_records.h"
#include "runtime/str.h"

// What a dispatch did: a method ran; the event is dropped for this type
// (nothing happens in its place); or the caller's own default action for a
// type without a method applies.
enum class script_outcome { ran, none, fallback };

// A ringing response (180-199) on a leg of the call.
script_outcome script_ringing(int call_object, const dialog_response_event& response);
// An answer (200-299). out_result: what the attendant, ACD and hunt scripts
// answer (true: the script takes the answer) and the external-call script's
// flag for cancel_other_legs; false for every other outcome.
script_outcome script_connected(int call_object, const dialog_response_event& response, bool& out_result);
// A failure (300 and above) with its code.
script_outcome script_failed(int call_object, int code, const dialog_response_event& response);
// A leg hung up on the core's side; primary: it is the call's primary leg.
script_outcome script_hangup(int call_object, bool primary);
// A key on the call's primary leg.
script_outcome script_primary_key(int call_object, const str& key);
// A key on another leg of the call (its bus Call-ID).
script_outcome script_leg_key(int call_object, const str& call_id, const str& key);
// A dialog timer ran out with its two argument texts, on the leg (row id).
script_outcome script_timer(int call_object, const str& first, const str& second, int leg);
// Whether a hold on the call takes effect; false where the type has no
// method (the hold is then only recorded on the leg).
bool script_hold_query(int call_object, bool primary);
// The music-on-hold source of the call: the script's where it has one, else
// the call's domain's.
str script_music_on_hold(int call_object);
// One of the twelve type words (exact, case-sensitive).
bool is_call_script_type(const str& type);

// The end of a playback on a leg (row id, bus Call-ID) of the call: the
// primary leg runs the script's on_eof; another leg runs the attendant's or
// the paging script's on_leg_eof; none where the type has no such method.
script_outcome script_end_of_playback(int call_object, int leg, const str& call_id);

// Runs the call script of the account's type on the call object: an
// extension rings through the attendant, an auto attendant answers, and each
// other kind gets its script with the call type set to the account; an
// account of no script kind ends the call with 404.
void run_account_script(int call_object, int account);

// The hang-up fallback: the whole call ends with 486 "Busy Here".
void script_hangup_fallback(int call_object);
