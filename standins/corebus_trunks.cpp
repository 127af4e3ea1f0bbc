// standins/corebus_trunks.cpp -- the trunk commands until they land; they
// will keep the core's trunks (srvtrunks) and their trusted addresses.
#include "standins/corebus_trunks.h"

#include "standins/standin_log.h"

// Logs the trunk commands and forwards the trust and leg calls through two tables of function
// pointers, which start out all null. Each forwarder tests its own pointer, so a table may be
// filled in part.
trunk_trust_hooks trunk_trust_calls = {};
trunk_leg_hooks trunk_leg_calls = {};

void soap_setup_trunk(const str&)
{
    standin_called("SetupTrunk");
}

void soap_delete_trunk(const str&)
{
    standin_called("DeleteTrunk");
}

void soap_reregister_trunk(const str&)
{
    standin_called("ReregisterTrunk");
}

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
    // A null hook ends the test early: the result is false and out_binding stays untouched, so
    // read it only after true.
    return trunk_leg_calls.find_binding && trunk_leg_calls.find_binding(trunk, out_binding);
}

void increase_service_access_fail_count(const str& trunk)
{
    if (trunk_leg_calls.increase_service_access_fail_count)
        trunk_leg_calls.increase_service_access_fail_count(trunk);
}
