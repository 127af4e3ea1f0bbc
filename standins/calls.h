// standins/calls.h -- stand-in for the application call model (calls/) until it
// lands: nothing on the core side sends bus texts yet, and a text that arrives
// is dropped.
// Owns:    nothing.
// Lock:    as the callers hold it (ctrl_run_mutex).
// Runs on: the HTTP worker.
#pragma once

#include "runtime/str.h"

void dispatch_sns_event(const str& text);
