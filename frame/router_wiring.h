// frame/router_wiring.h -- the entries that give the request router of sip/
// the call ports, the bus events, the trunks, the registration store and the
// load meter that sit above it, the trunk identification the number forms of
// accounts/, the registration commands of the bus the store, the contact
// requests the store's sender and the UA profile its TFTP port.
// Owns:    nothing: each function returns a table's entries; the wiring unit
//          (frame/hook_wiring.cpp) puts them into router_port_calls,
//          router_event_calls, router_trunk_calls, router_registration_calls,
//          router_load_calls (sip/request_router_hooks.h), trunk_number_calls
//          (corebus/trunk_identify.h), registration_route_calls
//          (media/registration_route_hooks.h), registration_command_calls
//          (corebus/registration_commands.h), contact_request_calls
//          (corebus/contact_request_hooks.h) and ua_profile_calls
//          (sip/ua_profile.h).
// Lock:    none: called once at start-up, before the threads run.
// Runs on: main.
#pragma once

#include "corebus/contact_request_hooks.h"
#include "corebus/registration_commands.h"
#include "corebus/trunk_identify.h"
#include "media/registration_route_hooks.h"
#include "sip/request_router_hooks.h"
#include "sip/ua_profile.h"

router_port_hooks router_port_entries();
router_event_hooks router_event_entries();
router_trunk_hooks router_trunk_entries();
router_registration_hooks router_registration_entries();
router_load_hooks router_load_entries();
trunk_number_hooks trunk_number_entries();
registration_route_hooks registration_route_entries();
registration_command_hooks registration_command_entries();
contact_request_hooks contact_request_entries();
ua_profile_hooks ua_profile_entries();
