// standins/calls_events.h -- the test seam of the call model's stand-ins: the
// stand-ins of the calls the event handlers make into folders not built yet
// (TAPI requests, feature codes of phones) hand what they were given to the
// test bus client when one listens. Goes with the last stand-in that uses it.
// Owns:    standin_event_tap (null in the program).
// Lock:    ctrl_run_mutex, held by dispatch_sns_event's caller.
// Runs on: the HTTP worker.
#pragma once

#include "runtime/str.h"

// Test seam: the test bus client's answer to an event, given the event's
// name and its content: the stand-in's arguments as elements. Null in the
// program.
extern void (*standin_event_tap)(const str& event, const str& content);

// Hands name and content to the tap when one is set.
void standin_tap(const str& event, const str& content);
