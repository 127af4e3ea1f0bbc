// fuzz/fuzz_router_wiring.h -- the fuzz targets of the request router put the
// frame's router entries into the router's tables, as the daemon's wiring
// unit does; each target then puts its own recorders over some of them.
#pragma once

#include "frame/router_wiring.h"

inline void fuzz_wire_router()
{
    router_port_calls = router_port_entries();
    router_event_calls = router_event_entries();
    router_trunk_calls = router_trunk_entries();
    router_registration_calls = router_registration_entries();
    router_load_calls = router_load_entries();
    trunk_number_calls = trunk_number_entries();
    registration_route_calls = registration_route_entries();
    registration_command_calls = registration_command_entries();
    contact_request_calls = contact_request_entries();
    ua_profile_calls = ua_profile_entries();
}
