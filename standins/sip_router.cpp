// standins/sip_router.cpp -- the entries of the SIP router until it lands
// (see the header).
#include "standins/sip_router.h"

sip_stack_hooks sip_stack_calls = {};

void receive_sip_packet(const str& socket, const str& message, const ip_adr& sender, const str& transport)
{
    if (sip_stack_calls.receive_sip_packet)
        sip_stack_calls.receive_sip_packet(socket, message, sender, transport);
}

void travel_backward(const sip_packet& response)
{
    if (sip_stack_calls.travel_backward)
        sip_stack_calls.travel_backward(response);
}
