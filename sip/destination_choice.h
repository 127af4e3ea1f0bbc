// sip/destination_choice.h -- the places a message that send_packet is about
// to send should go to, written as destination lines into its pending record:
// for a request the explicit lines, the INVITE a CANCEL follows, ENUM, the
// loopback, the outbound proxy, the Route set, maddr and the Request-URI; for a
// response its top Via (RFC 3261 18.2.2 with the rport of RFC 3581).
// Owns:    nothing; reads pending_packets and sip_udp_ports.
// Lock:    srv_run_mutex, held by every caller.
// Runs on: the SIP threads of the server core and the SIP worker.
//
// A destination line is words separated by single blanks:
//   "udp"|"tcp"|"tls" address port [socket]   send now (a fourth word is ignored)
//   "aaaa"|"a" transport host port            resolve the host, then send
//   "url" uri                                 resolve the URI by RFC 3263
//   "enum" domain                             ENUM lookup of the domain
// The DNS routing replaces the lines it cannot send by more lines until one can
// be sent. "aaaa" is written before "a", so IPv6 is tried first.
#pragma once

#include "sip/pending_packets.h"
#include "sip/sip_packet.h"

// Appends the lines of a request to record.destinations. Explicit lines (one
// per text line of message.destinations) are all there is, each adding
// pending_packet_budget_per_line to record.route_budget. A CANCEL that finds
// the record of its INVITE gets that record's line first and its branch in
// message.branch (RFC 3261 9.1: same place, same branch).
void choose_request_destinations(sip_packet& message, pending_packet& record);

// Appends the lines of a response to record.destinations from its top Via;
// a response without Via gets none.
void choose_response_destinations(const sip_packet& message, pending_packet& record);
