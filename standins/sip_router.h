// standins/sip_router.h -- stand-in for the SIP message router until it lands:
// every complete SIP message and every response for the router goes to a hook
// that tests set, and nothing happens while the hook is null.
// Owns:    sip_stack_calls.
// Lock:    srv_run_mutex, held by the callers.
// Runs on: the SIP thread, the SIP connection threads and the SIP worker.
#pragma once

#include "net/ip_adr.h"
#include "runtime/str.h"
#include "sip/sip_packet.h"

struct sip_stack_hooks {
    void (*receive_sip_packet)(const str& socket, const str& message, const ip_adr& sender, const str& transport);
    void (*travel_backward)(const sip_packet& response);
};
extern sip_stack_hooks sip_stack_calls;

// One complete SIP message from a UDP socket (socket = its name in
// sip_udp_ports) or a stream connection (socket = the connection key).
void receive_sip_packet(const str& socket, const str& message, const ip_adr& sender, const str& transport);
// A response for the call, registration or trunk it belongs to (received, or
// made here, like the 408 of a request that timed out).
void travel_backward(const sip_packet& response);
