// standins/corebus_registrations.h -- stand-in for SendPassword until it
// lands in corebus/: the handler only logs that it was called.
// Owns:    nothing.
// Lock:    srv_run_mutex, held by the caller (the command dispatcher).
// Runs on: the SIP worker.
#pragma once

#include "runtime/str.h"

// Gets the raw inner text of its command element.
void soap_send_password(const str& content);
