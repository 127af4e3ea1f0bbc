// calls/leg_states.h -- the state word of a leg record, what a state code
// sent to the core does to it, and the publishing of each change.
// Owns:    nothing: the `state` and `connect` cells of legs rows.
// Lock:    ctrl_run_mutex.
// Runs on: the application's threads.
//
// The words (runtime/protocol_words.h): "" (new), c_alerting (an outgoing leg
// rings), c_ringback (an incoming leg hears ringing), c_connected, "holding",
// "onhold", "terminated" (final: the core has been told to end the dialog).
#pragma once

#include "runtime/str.h"

// Writes the leg's state word and publishes the change (propagate_leg_state).
// A terminated leg never changes again, the word it already has publishes
// nothing, and a leg without a row stays absent.
void set_leg_state(int leg_id, const str& state);

// Tells everything that shows the leg its current state: for an extension's
// leg its lamps, the CSTA monitors and the web console (unless the setting
// web_console_disabled is "true"); the TAPI binding of the leg; the lamps of
// the CO line that carries the leg.
void propagate_leg_state(int leg_id);

// What a SetDialogState code means for the leg record: 101..199 make it
// "ringback" (inbound) or "alerting" (outbound); 200..299 write the first
// answer time into an empty `connect` and make an empty, "alerting" or
// "ringback" leg "connected". Other codes (and leg 0) touch nothing.
void follow_state_code(int leg_id, int state_code);
