// sip/sip_socket_send.h -- putting one printed SIP message on the wire through
// a socket named by its SIP socket name, and the count of messages sent.
// Owns:    sip_transmit.
// Lock:    srv_run_mutex, held by every caller (the socket maps live under it).
// Runs on: the SIP threads of the server core and the SIP worker.
#pragma once

#include "net/ip_adr.h"
#include "net/sip_transport.h"
#include "runtime/str.h"

// Messages handed to a socket; only counts up (status pages, SNMP).
extern int sip_transmit;

// The name is a UDP socket of sip_udp_ports (one datagram to the destination;
// a destination port of 0 sends nothing), "t:" and a connection name (the data
// goes as a tunnel packet for the destination and transport), or a connection
// of sip_connections (the data goes on it, through TLS when active). Any other
// name is logged "Could not send on socket %s".
void send_on_sip_socket(const str& name, const ip_adr& destination, const str& data, sip_transport transport);
