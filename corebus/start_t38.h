// corebus/start_t38.h -- the bus command that switches a call leg to T.38
// fax: the leg opens its UDPTL port and offers it in a re-INVITE.
// Owns:    nothing.
// Lock:    srv_run_mutex, held by the caller (the command dispatcher).
// Runs on: the SIP worker.
#pragma once

#include "runtime/str.h"

// Gets the raw inner text of the command element; does nothing when CallID
// names no allocated port or the port runs T.38 already.
void soap_start_t38(const str& content);
