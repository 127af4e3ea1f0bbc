// trunkcalls/outbound_call.h -- placing the outgoing leg of a call towards a
// dialled number: the dial plan of the account on whose behalf it is dialled
// chooses a trunk (rate, credit, CO line, addresses, StartDialog, request
// timeout), a loopback through the core, a local extension's registrations,
// or another local account's script.
// Owns:    nothing; creates `legs` rows and reads `cobjs`, `legs`, `trunks`,
//          `rates`, `users` and the account tables.
// Lock:    ctrl_run_mutex, held by every caller.
// Runs on: the application threads (the dispatchers of the call scripts).
#pragma once

#include "runtime/str.h"

// Results of start_outbound_call.
const int outbound_placed = 0;      // a leg (or the extension's legs) was placed
const int outbound_no_route = 1;    // no trunk and no known local account
const int outbound_no_rate = 2;     // the trunk has rates, none for the number
const int outbound_no_credit = 3;   // the account's credit does not cover the first charge
const int outbound_no_line = 4;     // no free CO line, or the extension has no registration or line
const int outbound_handed_over = 5; // the call object went to another account's script

// Places a new outgoing leg of the call object (the caller's leg: leg) to
// the number (as dialled, or the text of a "sip:"/"sips:" URI) through the
// dial plan of the account, trying the entries after start_position
// (dial_plan_first_preference: all). text is the cell-phone confirmation of
// the leg (`symbol`, with DTMF analysis), empty for other calls. The row of
// a trunk or loopback leg goes to out_new_leg, which is left alone
// otherwise. After outbound_handed_over the caller must not touch the call
// object any more.
int start_outbound_call(int& out_new_leg, int call_object, int leg, int account_id, const str& number,
                        const str& text, int start_position);
