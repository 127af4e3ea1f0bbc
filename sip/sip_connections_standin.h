// sip/sip_connections_standin.h -- stand-in for the lookup of a SIP connection
// (TCP or TLS) by its name until the stream connections land; their
// sip_connections map replaces this file. No connection exists until then.
// Owns:    nothing.
// Lock:    srv_run_mutex, as for sip_connections.
// Runs on: the SIP threads.
#pragma once

#include "net/ip_adr.h"
#include "runtime/str.h"

// Local address and port of the named connection; false when there is none.
bool sip_connection_local_address(const str& name, ip_adr& out);
