// media/registration_route_hooks.h -- how a call leg finds the registration
// of the phone it calls: the registration store sits above media/, so the
// look-up goes through a hook that start-up fills with the store's own;
// no registration is found while it is null.
// Filled:  by wire_hook_tables (frame/hook_wiring.cpp) with
//          registration_route_entries (frame/router_wiring.h).
// Owns:    registration_route_calls.
// Lock:    srv_run_mutex, held by the callers.
// Runs on: the SIP thread, the SIP connection threads and the SIP worker.
#pragma once

#include "net/ip_adr.h"
#include "net/sip_transport.h"
#include "runtime/str.h"

// What a call leg needs of the registration of the phone it calls.
struct registration_route {
    bool has_flow = false;      // registered with an outbound flow
    str socket;                 // SIP socket name of the flow
    ip_adr address;             // where the phone registered from
    sip_transport transport;
    str user_agent;
};

struct registration_route_hooks {
    bool (*find)(const str& key, registration_route& out_route);
};
extern registration_route_hooks registration_route_calls;

// False when reg_ins has no registration under the key.
bool find_registration_route(const str& key, registration_route& out_route);
