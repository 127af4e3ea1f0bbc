// calls/prepaid_charging.h -- charging a prepaid call per interval while it
// runs: each step debits one interval's price in advance, arms the leg's
// timer "tocrg" for the next step, beeps when the credit runs low and tells
// the caller's phone the running total; a step the credit does not cover
// ends the call.
// Owns:    nothing; the charge lives in the charged leg's `cd` (interval in
//          seconds), `cu` (account debited), `cp` (price and currency) and
//          `cc` (charged so far), the credit in the account's or its
//          domain's `credit` (accounts/credit.h).
// Lock:    ctrl_run_mutex, held by the callers.
// Runs on: the HTTP worker (the answer and timer dispatchers).
#pragma once

#include "runtime/str.h"

// The timer name of the charging steps.
extern const str charge_timer_name;   // "tocrg"

// One step on the call: the charged leg is the first leg of the call (row
// order) other than leg; call_id names the caller's leg, which carries the
// timer and hears the beeps and the advice of charge; charge is debited
// before the step (empty: nothing); first is set for the step at the answer,
// which never beeps. A charged leg without a positive interval, or a call
// without another leg, is not charged.
void charge_call_interval(int call_object, int leg, const str& call_id, const str& charge, bool first);
