// calls/incoming_call_values.h -- the working values of one incoming call
// while the application decides who calls whom (calls/incoming_calls.cpp)
// and the trunk's number rules rewrite them (calls/trunk_numbers.h).
// Owns:    nothing beyond one run: the values live on the stack of the
//          GetDialogState handler.
// Lock:    ctrl_run_mutex, held for the whole run.
// Runs on: the HTTP worker.
#pragma once

#include "runtime/str.h"
#include "sip/sip_uri.h"

struct incoming_call_values {
    int caller_account = 0;     // the account that places the call, 0 if none
    int caller_domain = 0;      // the domain named by the caller's identity
    int trunk = 0;              // `trunks` row of the event, 0 for none and loopback
    str from;                   // the caller's name-addr, rewritten in place
    str to;                     // the called name-addr, rewritten in place
    str uri_text;               // the request URI as text, until it is parsed
    sip_uri request_uri;        // parsed from uri_text; the routing target
    str caller_number;          // global form; trunk and loopback calls only
    str diversion_reason;       // "unconditional" when a trunk calls for an account
    int destination_account = 0;
    int destination_domain = 0;
    str cost_center;            // client matter code of the address book
    bool sips_requested = false;   // a direct-dial entry asked for a "sips" URI
};
