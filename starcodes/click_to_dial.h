// starcodes/click_to_dial.h -- the starters of click-to-dial calls for the
// web, CSTA and TAPI: a caller call that rings the user's own phone first and
// then connects it to the destination.
// Owns:    nothing.
// Lock:    ctrl_run_mutex, held by the callers.
// Runs on: the web, SOAP, CSTA and TAPI request threads and the HTTP worker.
#pragma once

#include "runtime/str.h"

// The call object's `to` and `from` of a click-to-dial call: the number as
// the user part (escaped as a SIP URI user) at the account's domain, in angle
// brackets.
str click_to_dial_uri(int account_id, const str& number);

// Kind "c2d": the user's phone (own number) rings with the destination as
// caller; answered, the user hears which number will be called and presses 1.
// True when the call started; out_leg_id then holds the bus name of its first
// leg, or stays empty while the call has no leg or the core has not named
// it yet (empty is no failure). False (out_leg_id empty) when the call could
// not be started. The TAPI text is passed on to the call.
bool start_c2d_call(str& out_leg_id, int account_id, const str& own_number, const str& destination,
                    const str& tapi);
// Kind "c2d2": the user's phone answers by itself and the destination is
// called at once. Result and leg id as start_c2d_call.
bool start_c2d2_call(str& out_leg_id, int account_id, const str& own_number, const str& destination,
                     const str& tapi);

// The bus name (`id`) of the call object's first leg in row order; empty when
// it has none or the first one is not named yet.
str click_to_dial_leg_id(int call_object);
