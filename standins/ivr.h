// standins/ivr.h -- stand-in for the service flags (ivr/) until it lands: the
// rhythm of their updates is the real one, the seconds to the next wall-clock
// multiple of 15.
// Owns:    nothing.
// Lock:    as the callers hold it (ctrl_run_mutex).
// Runs on: the HTTP worker.
#pragma once

#include "runtime/str.h"

// Seconds until the next update is due.
int update_service_flags();

// The account whose mailbox the dialled text addresses through the domain's
// mailbox prefix; 0 when none (the stand-in: always 0).
int find_mailbox_by_prefix(int domain_id, const str& dialled);
// Turns the call object into a plain attendant call on the leg (the
// stand-in: type "attendant" and the leg as primary leg).
void convert_to_attendant(int call_object, int leg);
