// distribution/intercept.h -- an account's leg listening to, coaching
// ("teach") or barging into a call of two legs: the media paths the server
// core sets up for each mode.
// Owns:    nothing; writes the interceptor leg's `tap` and `listener`.
// Lock:    ctrl_run_mutex, held by every caller.
// Runs on: the application threads.
#pragma once

#include "runtime/str.h"

// Mode "barge": all three hear each other (a dingdong first to both parties);
// "teach": the interceptor hears both and is heard by the target leg only;
// any other ("listen"): the interceptor hears the target leg and nobody hears
// it. False (logged, nothing sent) when the target's call has not exactly two
// legs.
bool intercept_leg_call(int target_leg, int interceptor_leg, const str& mode);
