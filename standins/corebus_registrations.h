// standins/corebus_registrations.h -- stand-in for the registration and
// password commands until they land in corebus/: each handler only logs that
// it was called.
// Owns:    nothing.
// Lock:    srv_run_mutex, held by the caller (the command dispatcher).
// Runs on: the SIP worker.
#pragma once

#include "runtime/str.h"

// Each gets the raw inner text of its command element.
void soap_set_register_policy(const str& content);
void soap_register_response(const str& content);
void soap_send_password(const str& content);
void soap_set_password(const str& content);
