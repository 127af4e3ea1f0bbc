// standins/ivr.h -- stand-in for the service flags (ivr/) until it lands: the
// rhythm of their updates is the real one, the seconds to the next wall-clock
// multiple of 15.
// Owns:    nothing.
// Lock:    as the callers hold it (ctrl_run_mutex).
// Runs on: the HTTP worker.
#pragma once

// Seconds until the next update is due.
int update_service_flags();

#include "runtime/str.h"

// The state of a service-flag account: its `srvflags` row's `state` column
// (stand-in: read as it stands; the real one follows the flag's schedule);
// empty for an account that is no service flag.
str get_service_flag_state(int account_id);
