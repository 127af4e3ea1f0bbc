// standins/calls.h -- stand-in for the application's end of the bus (the
// event dispatch of calls/) until it lands: an event text that arrives is
// dropped.
// Owns:    nothing.
// Lock:    as the callers hold it (ctrl_run_mutex).
// Runs on: the HTTP worker.
#pragma once

#include "runtime/str.h"

void dispatch_sns_event(const str& text);
