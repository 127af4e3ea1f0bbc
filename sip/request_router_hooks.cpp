// sip/request_router_hooks.cpp -- the tables the frame fills (see the header).
#include "sip/request_router_hooks.h"

// Constant initialisation leaves these hook tables null before any constructor runs, so entries
// can be put in early; the look-up below gives str::null while its entry is unset.
router_port_hooks router_port_calls = {};
router_event_hooks router_event_calls = {};
router_trunk_hooks router_trunk_calls = {};
router_load_hooks router_load_calls = {};
router_registration_hooks router_registration_calls = {};

str router_find_request_registration(const sip_packet& request)
{
    return router_registration_calls.find_request ? router_registration_calls.find_request(request) : str::null;
}
