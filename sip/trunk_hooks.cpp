// sip/trunk_hooks.cpp -- the SIP side's calls into the trunks, through
// the hook tables the bus fills at start-up.
#include "sip/trunk_hooks.h"

// Forwards each call through a function pointer in one of two tables. Both start zeroed, so a call
// made before they are filled is dropped or gets a neutral answer. Each pointer is tested on its
// own, so a table may be filled in part.
trunk_trust_hooks trunk_trust_calls = {};
trunk_leg_hooks trunk_leg_calls = {};

void add_to_trusted(const str& trunk, const str& address)
{
    if (trunk_trust_calls.add_to_trusted)
        trunk_trust_calls.add_to_trusted(trunk, address);
}

void finish_trusted_address(const str& trunk)
{
    if (trunk_trust_calls.finish_trusted_address)
        trunk_trust_calls.finish_trusted_address(trunk);
}

bool find_trunk_leg_binding(const str& trunk, trunk_leg_binding& out_binding)
{
    // Without a hook the result is false and out_binding keeps whatever the caller had in it.
    return trunk_leg_calls.find_binding && trunk_leg_calls.find_binding(trunk, out_binding);
}

void increase_service_access_fail_count(const str& trunk)
{
    if (trunk_leg_calls.increase_service_access_fail_count)
        trunk_leg_calls.increase_service_access_fail_count(trunk);
}

int leg_service_access_fail_count(const str& trunk)
{
    // -1 keeps "no hook" apart from a count of 0.
    if (!trunk_leg_calls.service_access_fail_count)
        return -1;
    return trunk_leg_calls.service_access_fail_count(trunk);
}

void leg_reset_service_access_fail_count(const str& trunk)
{
    if (trunk_leg_calls.reset_service_access_fail_count)
        trunk_leg_calls.reset_service_access_fail_count(trunk);
}
