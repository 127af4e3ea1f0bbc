// standins/apis.h -- stand-ins for the TAPI events of the external
// application interfaces (apis/) until they land there.
// Owns:    nothing.
// Lock:    as the callers hold it (ctrl_run_mutex).
// Runs on: main.
#pragma once

#include "runtime/str.h"

// The TAPI line event of the leg's state to its extension's TAPI subscribers;
// binding is the leg's `tapi` ("%d %s"). A leg without a row is reported
// disconnected (stand-in: logs only).
void tapi_notify_call_state(int leg_id, const str& binding);
// A TAPI request (its body) from the phone of the registration row
// (stand-in: logs and hands "<Registration>" and "<Request>" to the test
// seam as "process_tapi_request").
void process_tapi_request(int registration_id, const str& request);
