// standins/sip_router.cpp -- the receive entries of the SIP stack until its
// router lands (see the header).
#include "standins/sip_router.h"

sip_stack_hooks sip_stack_calls = {};

void receive_sip_packet(const str& socket, const str& message, const ip_adr& sender, const str& transport)
{
    if (sip_stack_calls.receive_sip_packet)
        sip_stack_calls.receive_sip_packet(socket, message, sender, transport);
}

void on_connection_refused(const str& transport, const ip_adr& peer)
{
    if (sip_stack_calls.on_connection_refused)
        sip_stack_calls.on_connection_refused(transport, peer);
}
