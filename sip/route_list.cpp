// sip/route_list.cpp -- loose and strict first hops (see the header).
#include "sip/route_list.h"

#include "runtime/protocol_words.h"

// Moves one end of the route set into the Request-URI. From A, B, T a loose A gives URI T and
// routes A, B; a strict A gives URI A and routes B, T.
void apply_route_list(sip_packet& request)
{
    if (request.routes.front().uri().has_param(c_lr)) {
        request.request_uri = request.routes.back().uri();
        request.routes.pop_back();
        request.ignore_route = false;
    } else {
        request.request_uri = request.routes.front().uri();
        request.routes.erase(request.routes.begin());
        request.ignore_route = true;
    }
}
