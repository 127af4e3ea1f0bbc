// standins/corebus_trunk_registration.h -- stand-in for the parts of a trunk's
// start that put requests on their way until trunk registration lands in
// corebus/: each only logs that it was called.
// Owns:    nothing.
// Lock:    srv_run_mutex, held by the caller.
// Runs on: the SIP worker and the SIP threads.
#pragma once

#include "runtime/str.h"

// Builds and sends the REGISTER of the named trunk.
void trunk_send_register(const str& name);
// Asks the named trunk's STUN server for its mapped address, then goes on
// with the address discovery.
void trunk_start_stun(const str& name);
// Hands the named trunk's DISCOVER request (its address words or its outbound
// proxy to resolve) to the SIP stack, which reports back through the trunk
// trust hooks.
void trunk_send_discovery(const str& name);
