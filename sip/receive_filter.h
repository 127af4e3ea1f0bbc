// sip/receive_filter.h -- the way into the SIP stack: every received SIP
// datagram and every complete message of a stream connection passes here
// before anything else sees it (access list, keep-alive answers, repetition
// check, trace, Via stamping, then the router); and the local URI of a socket.
// Owns:    sip_receive, sip_receive_test_seam.
// Lock:    srv_run_mutex, held by every caller (the socket maps, the pending
//          packets and the call ports live under it).
// Runs on: the SIP thread (UDP) and the SIP connection threads (TCP, TLS).
#pragma once

#include "net/ip_adr.h"
#include "runtime/str.h"
#include "sip/sip_packet.h"
#include "sip/sip_uri.h"

// Messages that passed the access list; only counts up (status pages, SNMP).
extern int sip_receive;

// socket: its name in sip_udp_ports, a connection key of sip_connections, or
// "t:" and a connection key for tunnelled messages; transport: "udp", "tcp" or
// "tls". Answers keep-alives itself; hands requests to travel_forward and
// responses to travel_backward unless the transactions consume them.
void receive_sip_packet(const str& socket, const str& message, const ip_adr& sender, const str& transport);

// Test seam: when set, a received message goes here in place of the filter.
// The tests of the SIP threads and connections use it to see exactly what a
// socket or a stream delivered. Null in the program.
struct sip_receive_seam {
    void (*receive)(const str& socket, const str& message, const ip_adr& sender, const str& transport);
};
extern sip_receive_seam sip_receive_test_seam;

// RFC 3261 18.2.1 received and RFC 3581 rport on the top Via of a received
// request. The Via stays byte for byte as it was when neither is due.
void stamp_via_received(sip_packet& request, const ip_adr& source);

// sip:{x-pre-adr}:{x-pre-port} for a socket or connection (transport=tcp or
// tls for a connection), filled in when printed for the interface a message
// leaves on; only the scheme for an unknown name (logged).
sip_uri make_socket_uri(const str& socket);
