// media/leg_start.h -- starting an outbound call leg the way the bus command
// StartDialog does: a port for the Call-ID, its parties, identity, privacy,
// credentials, trunk and first target, then the INVITE.
// Owns:    nothing beyond the port it takes.
// Lock:    srv_run_mutex, held by the caller.
// Runs on: the SIP worker (the bus command drain).
#pragma once

#include <vector>

#include "media/call_port.h"

// The elements of StartDialog that the core's leg needs.
struct outbound_leg_request {
    str call_id;
    str from;                   // name-addr text of the caller
    str local_tag;
    str to;                     // name-addr text of the callee; its tag is dropped
    str identity;
    bool privacy = false;       // CLIP withheld
    str privacy_style;
    str username, password;     // password: secret, never logged
    bool accept_redirect = false;
    str alert_info, diversion, picture, related_call_id;
    bool secure = false;
    str trunk;
    std::vector<name_addr> targets;   // the URI element: routes, the target last
    str outbound_proxy;
    str registration;
};

// The slot of the new leg after its INVITE left; -1 when no slot was free.
int call_port_start_outbound_leg(const outbound_leg_request& request);
