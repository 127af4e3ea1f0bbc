// standins/corebus_trunks.h -- stand-in for the trunk commands until the
// trunks land in corebus/: each handler only logs that it was called.
// Owns:    nothing.
// Lock:    srv_run_mutex, held by the caller (the command dispatcher).
// Runs on: the SIP worker.
#pragma once

#include "runtime/str.h"

// Each gets the raw inner text of its command element.
void soap_setup_trunk(const str& content);
void soap_delete_trunk(const str& content);
void soap_reregister_trunk(const str& content);
