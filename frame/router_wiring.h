// frame/router_wiring.h -- gives the request router of sip/ the call ports,
// the bus events, the trunks, the registration store and the load meter that
// sit above it, the trunk identification the number forms of accounts/, and
// the registration commands of the bus the store.
// Owns:    nothing: it fills router_port_calls, router_event_calls,
//          router_trunk_calls, router_registration_calls, router_load_calls
//          (sip/request_router_hooks.h), trunk_number_calls
//          (corebus/trunk_identify.h) and registration_command_calls
//          (corebus/registration_commands.h).
// Lock:    none: called once at start-up, before the threads run.
// Runs on: main.
#pragma once

// Fills every entry of the router's hook tables that is still null, so that
// a test daemon may put its own entries in first.
void wire_request_router();
