// net/stun_sip.cpp -- the STUN rule of the SIP UDP sockets.
#include "net/stun_sip.h"

#include "net/stun_message.h"
#include "net/stun_trunk_hooks.h"

namespace {

// Bytes 4 to 19: the transaction id of a well-formed message.
bool same_transaction(const str& a, const str& b)
{
    return a.length() >= 20 && b.length() >= 20 && a.substr(4, 16) == b.substr(4, 16);
}

void answer_binding_request(UDP& socket, const stun_message& request, const ip_adr& sender)
{
    socket.set(sender);
    socket.send(stun_binding_answer(request, sender));
}

// A response is believed only from the server the trunk's request went to, so
// no third party can feed a trunk a false external address by guessing ids.
void deliver_binding_response(const str& datagram, const ip_adr& sender)
{
    for (const stun_trunk_request& t : srv_trunk_stun_requests()) {
        if (t.server == sender && same_transaction(datagram, t.request))
            trunk_on_stun_response(t.trunk, stun_message(datagram));
    }
}

} // namespace

str stun_binding_answer(const stun_message& request, const ip_adr& sender)
{
    stun_message response(stun_binding_response, request.transaction_id);
    int family = sender.adr.length() == 16 ? 2 : 1;
    response.attribute(stun_mapped_address) = stun_address_attribute(family, sender.adr, sender.port);
    return response.encode();
}

bool is_stun_datagram(const str& datagram)
{
    return datagram.length() >= 8 && (datagram.at(0) == 0 || datagram.at(0) == 1);
}

bool stun_on_sip_datagram(UDP& socket, const str& datagram, const ip_adr& sender)
{
    if (!is_stun_datagram(datagram))
        return false;
    stun_message message(datagram);
    if (message.type == stun_binding_response)
        deliver_binding_response(datagram, sender);
    else if (message.type == stun_binding_request)
        answer_binding_request(socket, message, sender);
    return true;
}
