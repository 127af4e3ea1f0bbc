// standins/calls_routing.h -- stand-in for the routing of dialled
// destinations (calls/) until it lands: what a call object does once its
// destination is known as a request URI.
// Owns:    nothing.
// Lock:    ctrl_run_mutex, held by the callers.
// Runs on: the application threads.
#pragma once

#include "runtime/str.h"
#include "sip/sip_uri.h"

// Routes the call object to the request URI for the caller account (0: none)
// with the To text. The stand-in logs that it was called and its arguments.
void route_call(int account_id, int call_object, const sip_uri& uri, const str& to);
