// standins/corebus_trunk_keepalive.h -- stand-in for a trunk's STUN discovery
// and keep-alives until they land in corebus/: each only logs that it was
// called, so a trunk with a STUN server does not register yet.
// Owns:    nothing.
// Lock:    srv_run_mutex, held by the caller.
// Runs on: the SIP worker and the SIP threads.
#pragma once

#include "runtime/str.h"

// Asks the named trunk's STUN server for its mapped address, then goes on
// with the address discovery.
void trunk_start_stun(const str& name);
// After a successful registration: chooses the named trunk's keep-alive kind
// and interval and arms its timer.
void trunk_configure_keepalive(const str& name);
