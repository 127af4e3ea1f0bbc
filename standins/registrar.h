// standins/registrar.h -- stand-in for the core's registration store until it
// lands: removing a registration goes to a hook that tests set, and does
// nothing while the hook is null; the counts of the status dump are 0 (no
// registration exists yet).
// The look-up of a registration by key for the first target of a call leg
// goes to registration_route_calls: no registration is found while it is null.
// Owns:    registration_calls, registration_route_calls.
// Lock:    srv_run_mutex, held by the callers.
// Runs on: the SIP connection threads.
#pragma once

#include "net/ip_adr.h"
#include "net/sip_transport.h"
#include "runtime/str.h"

struct registration_hooks {
    void (*remove_registration)(const str& key);
};
extern registration_hooks registration_calls;

// Expires the registration with this key at once.
void remove_registration(const str& key);

// Entries of reg_ins and of ipadr2regs, for the status dump.
int reg_in_count();
int ipadr2regs_count();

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
