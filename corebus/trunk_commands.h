// corebus/trunk_commands.h -- the bus commands that make, change, remove and
// restart the core's trunks.
// Owns:    nothing beyond srvtrunks (corebus/trunk.h).
// Lock:    srv_run_mutex, held by the caller (the command dispatcher).
// Runs on: the SIP worker.
#pragma once

#include "runtime/str.h"

// Each gets the raw inner text of its command element and returns nothing.
// SetupTrunk creates or updates the trunk named by Name and starts it; a
// trunk that exists keeps its identifiers, timers, flow and Digest state. A
// text bound for a SIP header, a URI or a log line that holds CR, LF or NUL
// refuses the whole command (logged, the trunk unchanged).
void soap_setup_trunk(const str& content);
// Removes the named trunk and its index entries; an unknown name changes nothing.
void soap_delete_trunk(const str& content);
// Starts the named trunk again as SetupTrunk does; an unknown name changes nothing.
void soap_reregister_trunk(const str& content);
