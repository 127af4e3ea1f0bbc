// sip/ua_profile.h -- phone profile subscriptions: a phone without
// configuration subscribes to "ua-profile" with its vendor, model and version
// in the Event header and its MAC address in the Request-URI; the first
// plug-and-play definition that matches it gives the URL of its profile,
// sent in one NOTIFY to its Contact. Nothing is stored: the subscription
// gets Expires 0 and the NOTIFY ends it.
// Filled:  by wire_hook_tables (frame/hook_wiring.cpp) with
//          ua_profile_entries (frame/router_wiring.h).
// Owns:    ua_profile_calls.
// Lock:    srv_run_mutex, held by the caller (the request router).
// Runs on: the threads that process SIP messages.
#pragma once

#include "net/ip_adr.h"
#include "runtime/str.h"
#include "sip/sip_packet.h"

// What the handler needs of the TFTP server, which lives above sip/; the
// frame fills it at start-up. While it is null there is no TFTP port.
struct ua_profile_hooks {
    // The local port of the TFTP server's first socket; 0 when it has none.
    int (*tftp_port)();
};
extern ua_profile_hooks ua_profile_calls;

// event is the request's Event header value as received; source the phone's
// address. The request's To carries the tag the router gave it.
void handle_ua_profile_subscribe(const sip_packet& request, const str& event, const ip_adr& source);
