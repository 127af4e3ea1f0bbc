// standins/calls.h -- stand-in for the application call model (calls/) until it
// lands: of the application's commands only the Reset of a restart is sent,
// and an event that arrives is dropped.
// Owns:    nothing.
// Lock:    as the callers hold it (ctrl_run_mutex).
// Runs on: the HTTP worker.
#pragma once

#include "runtime/str.h"

void dispatch_sns_event(const str& text);
// Posts a Reset command to the server core.
void sns_reset();

// Sends the trunk row to the server core as SetupTrunk (stand-in: logs only).
void send_trunk_setup(int trunk_id);
