// sip/dns_routing.h -- routing of a pending packet record through its
// destination lines: sendable lines go to the send steps of the transactions,
// every other line is a resolution step (RFC 3263 NAPTR, SRV, A and AAAA;
// RFC 6116 ENUM; trunk discovery) that reads the DNS cache and replaces
// itself by more specific lines at the front of the list.
// Owns:    nothing: the records are pending_packets', the answers the
//          resolver's (dns_services).
// Lock:    srv_run_mutex, held by every caller.
// Runs on: the SIP threads that send, and the SIP worker when a DNS answer
//          arrives (the resolver calls route_pending_packet back with the
//          packet number).
//
// A step that needs an answer the cache does not hold starts the query and
// stops; the line stays in front and is tried again when the answer is in.
// Every pass costs one unit of the record's route_budget, so answers that
// point back at each other end when the budget is used up.
//
// Lines made here besides those of the destination choice:
//   naptr HOST, naptrs HOST   NAPTR lookup for a sip or a sips URI
//   srv T NAME                SRV lookup of NAME ("_sip._udp." style prefix
//                             included); T is the transport of its results
//   discover HOST[:PORT]      every IPv4 and IPv6 address of the host becomes
//                             a trusted address of the record's trunk
#pragma once

#include "runtime/str.h"
#include "sip/pending_packets.h"

// SRV name prefixes of RFC 3263 4.1.
extern const str srv_prefix_sip_udp;     // "_sip._udp."
extern const str srv_prefix_sip_tcp;     // "_sip._tcp."
extern const str srv_prefix_sips_tcp;    // "_sips._tcp."

// Works through the record's destinations until a line is sent, a DNS answer
// is awaited, the list is empty or the budget is used up. An emptied list of
// a discovery message ends the trunk's discovery and erases the record.
void route_pending_packet(int number);

// The steps: each gets the record's first line, removes it when done with it
// and puts the lines it makes at the front. True to stop routing (sent, or a
// DNS answer awaited), false to go on with the next line.
bool resolve_url(int number, pending_packet& record, const str& line);
bool resolve_naptr(int number, pending_packet& record, const str& line, bool secure);
bool resolve_srv(int number, pending_packet& record, const str& line);
bool resolve_a(int number, pending_packet& record, const str& line);
bool resolve_aaaa(int number, pending_packet& record, const str& line);
bool resolve_discover(int number, pending_packet& record, const str& line);
