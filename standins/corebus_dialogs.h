// standins/corebus_dialogs.h -- stand-in for SetDialogPolicy and
// SetDialogState of the core's end of the bus until they land in corebus/:
// each handler only logs that it was called.
// Owns:    nothing.
// Lock:    srv_run_mutex, held by the caller (the command dispatcher).
// Runs on: the SIP worker.
#pragma once

#include "runtime/str.h"

// Each gets the raw inner text of its command element.
void soap_set_dialog_policy(const str& content);
void soap_set_dialog_state(const str& content);
