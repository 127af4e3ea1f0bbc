// standins/media.cpp -- the receive entries of the call ports and the paging
// sockets, until the media path lands (see the header).
#include "standins/media.h"

#include "standins/standin_log.h"

call_port_hooks call_port_calls = {};

void open_multicast_ports()
{
    standin_called("open_multicast_ports");
}

void call_port::receive_t38(call_port& port, const str& datagram, const ip_adr& sender, const rtimestamp& now)
{
    if (call_port_calls.receive_t38)
        call_port_calls.receive_t38(port, datagram, sender, now);
}

call_port_offer_answer_hooks call_port_offer_answer_calls = {};

void call_port_update_t38_peer(call_port& port, const sdp& description)
{
    if (call_port_offer_answer_calls.update_t38_peer)
        call_port_offer_answer_calls.update_t38_peer(port, description);
}

bool call_port_answer_t38(call_port& port, const sdp& description)
{
    return call_port_offer_answer_calls.answer_t38 && call_port_offer_answer_calls.answer_t38(port, description);
}
