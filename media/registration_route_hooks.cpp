// media/registration_route_hooks.cpp -- the hook of the registration look-up
// (see the header).
#include "media/registration_route_hooks.h"

registration_route_hooks registration_route_calls = {};

bool find_registration_route(const str& key, registration_route& out_route)
{
    return registration_route_calls.find && registration_route_calls.find(key, out_route);
}
