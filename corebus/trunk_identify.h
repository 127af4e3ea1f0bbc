// corebus/trunk_identify.h -- which trunk a request from outside comes from:
// the line parameter of our own registration Contact first, then the source
// address against each trunk's trusted addresses, combined with the dialled
// number, the caller, the called user or the called domain.
// Filled:  by wire_hook_tables (frame/hook_wiring.cpp) with
//          trunk_number_entries (frame/router_wiring.h).
// Owns:    trunk_number_calls, filled once at start-up.
// Lock:    srv_run_mutex, held by the caller (the request router).
// Runs on: the SIP receive threads.
#pragma once

#include "sip/sip_packet.h"

// The number forms live above the bus; the frame fills this at start-up.
// While null, a dialled number is compared with the DIDs as it stands.
struct trunk_number_hooks {
    // A dialled number in global form by the trunk's country and area code.
    str (*to_global_number)(const str& country_code, const str& area_code, const str& number);
};
extern trunk_number_hooks trunk_number_calls;

// The name of the trunk the request comes from, or the empty text; the
// decision is logged with the rule that made it.
str find_trunk(const sip_packet& request);
