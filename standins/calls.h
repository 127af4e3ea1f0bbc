// standins/calls.h -- stand-ins for the commands of the application call
// model (calls/) until they land: of the application's commands only the
// Reset of a restart is sent.
// Owns:    nothing.
// Lock:    as the callers hold it (ctrl_run_mutex).
// Runs on: the HTTP worker.
#pragma once

#include "runtime/str.h"

// Posts a Reset command to the server core.
void sns_reset();

// Sends the trunk row to the server core as SetupTrunk (stand-in: logs only).
void send_trunk_setup(int trunk_id);
