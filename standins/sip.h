// standins/sip.h -- stand-in for the local URI of a SIP socket until the
// receive filter of sip/ brings it.
// Owns:    nothing.
// Lock:    srv_run_mutex, held by the callers (the socket maps live under it).
// Runs on: the SIP threads and the SIP worker.
#pragma once

#include "runtime/str.h"
#include "sip/sip_uri.h"

// The SIP URI under which the named socket (a UDP socket of sip_udp_ports, a
// connection of sip_connections, or "t:" and a connection name) reaches us,
// with the address placeholders for host and port, and transport=tcp or tls
// for a connection. A name in no map gives a URI with the scheme only.
sip_uri make_socket_uri(const str& socket_name);
