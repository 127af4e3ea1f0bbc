// standins/sip_router.h -- stand-in for the SIP message router until it lands:
// every complete SIP message and every refused send goes to a hook that tests
// set, and nothing happens while the hook is null.
// Owns:    sip_stack_calls.
// Lock:    srv_run_mutex, held by the callers.
// Runs on: the SIP thread and the SIP connection threads.
#pragma once

#include "net/ip_adr.h"
#include "runtime/str.h"

struct sip_stack_hooks {
    void (*receive_sip_packet)(const str& socket, const str& message, const ip_adr& sender, const str& transport);
    void (*on_connection_refused)(const str& transport, const ip_adr& peer);
};
extern sip_stack_hooks sip_stack_calls;

// One complete SIP message from a UDP socket (socket = its name in
// sip_udp_ports) or a stream connection (socket = the connection key).
void receive_sip_packet(const str& socket, const str& message, const ip_adr& sender, const str& transport);
// A send to the peer over the transport was refused.
void on_connection_refused(const str& transport, const ip_adr& peer);
