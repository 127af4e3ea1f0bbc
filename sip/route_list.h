// sip/route_list.h -- a request's Request-URI and Route headers from a route
// set whose last entry is the target (a leg's route set, a registration's
// Path and Contact).
// Owns:    nothing.
// Lock:    none: works on the caller's message.
// Runs on: any thread.
#pragma once

#include "sip/sip_packet.h"

// The request's routes hold the route set with the target last, at least one
// entry. A loose first hop (";lr"): the target becomes the Request-URI and
// leaves the list. A strict one (RFC 3261 12.2.1.1): the first hop becomes
// the Request-URI and leaves the list, and the request is sent to it
// (ignore_route set).
void apply_route_list(sip_packet& request);
