// standins/registrar.cpp -- registration removal until the registration store
// lands (see the header).
#include "standins/registrar.h"

registration_hooks registration_calls = {};
registration_route_hooks registration_route_calls = {};

void remove_registration(const str& key)
{
    if (registration_calls.remove_registration)
        registration_calls.remove_registration(key);
}

int reg_in_count()
{
    return 0;
}

int ipadr2regs_count()
{
    return 0;
}

bool find_registration_route(const str& key, registration_route& out_route)
{
    return registration_route_calls.find && registration_route_calls.find(key, out_route);
}
