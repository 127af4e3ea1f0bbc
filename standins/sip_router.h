// standins/sip_router.h -- stand-in for the SIP request router until it
// lands. Requests are refused with 501 "Not Supported", except a REGISTER
// for a registration of sip_router_registrations, which is checked with
// Digest like a real one and accepted with 200 "Ok"; an ACK is not answered;
// responses are dropped. Tests may take either entry over with a hook.
// Owns:    sip_stack_calls, sip_router_registrations.
// Lock:    srv_run_mutex, held by the callers.
// Runs on: the SIP thread, the SIP connection threads and the SIP worker.
#pragma once

#include <map>

#include "runtime/str.h"
#include "sip/digest_check.h"
#include "sip/sip_packet.h"

struct sip_stack_hooks {
    void (*travel_forward)(sip_packet& request, const str& message);
    void (*travel_backward)(const sip_packet& response);
};
extern sip_stack_hooks sip_stack_calls;

// The credentials of a registration by the user part of its address of
// record (the To URI of its REGISTER). Empty in the daemon; a test daemon
// fills it before start-up.
extern std::map<str, digest_credentials> sip_router_registrations;

// A request that passed the receive filter, with the bytes as received.
void travel_forward(sip_packet& request, const str& message);
// A response for the call, registration or trunk it belongs to (received, or
// made here, like the 408 of a request that timed out).
void travel_backward(const sip_packet& response);
