// apis/snmp_agent.h -- the SNMPv1 agent: GetRequests from trusted managers
// that present the configured community are answered with the counters of
// the enterprise subtree 1.3.6.1.4.1.<snmp_enterprise>.1; nothing else is
// ever answered (no traps, no Set, no error answers).
// A trusted sender that presents a wrong community blacklist_attempts times
// (counted over blacklist_period, but at least ten minutes) gets no answer for
// blacklist_expires seconds; its other traffic (SIP) is not touched.
// Owns:    the wrong-community counts per sender address; every value is
//          read at the time of the request.
// Lock:    ctrl_run_mutex, held by the main loop.
// Runs on: main.
#pragma once

#include "net/ip_adr.h"
#include "net/udp.h"
#include "runtime/str.h"

// The enterprise number of the subtree (the one kept for documentation until
// the project has its own).
const int snmp_enterprise = 32473;
// Objects 1 to 18 are known; 0 is logged only; 14 and 15 take a trunk row id.
const int snmp_last_object = 18;

// Checks one datagram from the sender (trust, community, GetRequest, BER
// structure, every length bounded by the datagram) and makes the answer.
// False (and the reason logged) when nothing is to be sent. An answer that
// would not fit one datagram (over 65507 bytes) is error-status tooBig with
// error-index 0 and the request's bindings.
bool snmp_make_answer(const str& request, const ip_adr& sender, str& out_answer);
// Forgets every wrong-community count and refusal (tests).
void snmp_reset_guessing();
// snmp_make_answer, then the answer to the sender from the same socket.
void answer_snmp_request(UDP& socket, const str& request, const ip_adr& sender);

// The whole OID element (tag, length, content) of one binding: true when the
// object is understood (its binding, when it has a value, appended to
// bindings), false when unknown.
bool snmp_lookup_object(const str& oid_element, str& bindings);
// Appends one binding: the OID element as given and an INTEGER value.
void snmp_add_binding(str& bindings, const str& oid_element, int64_t value);
