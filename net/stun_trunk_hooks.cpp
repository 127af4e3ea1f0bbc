// net/stun_trunk_hooks.cpp -- the trunk hooks of STUN and their null defaults.
#include "net/stun_trunk_hooks.h"

stun_trunk_hooks stun_trunks = {nullptr, nullptr};

std::list<stun_trunk_request> srv_trunk_stun_requests()
{
    if (stun_trunks.trunk_requests == nullptr)
        return std::list<stun_trunk_request>();
    return stun_trunks.trunk_requests();
}

void trunk_on_stun_response(const str& trunk, const stun_message& response)
{
    if (stun_trunks.on_stun_response != nullptr)
        stun_trunks.on_stun_response(trunk, response);
}
