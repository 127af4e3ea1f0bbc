// corebus/register_events.h -- the events of registration bindings and of
// trunk registrations. Each builder writes the body element with its fields
// in their fixed order and posts it with send_sns_event.
// Owns:    nothing; the builders keep no state.
// Lock:    none of their own (posting takes ctrl_queue_mutex).
// Runs on: any thread; the callers are the core's REGISTER and SUBSCRIBE
//          handling and the trunks (srv_run_mutex held).
//
// call_id here is the SIP Call-ID of a REGISTER or SUBSCRIBE. Every text is
// escaped, the request body and the expiry too.
#pragma once

#include "runtime/str.h"

// GetRegisterPolicy: a binding whose policy the application has not given.
void event_get_register_policy(const str& call_id, const str& from, const str& to, const str& transport);

// The values of RegisterRequest; the fields marked optional are left out
// when empty.
struct register_request_report {
    str transport;
    str event;          // a SUBSCRIBE's event package in lower case; empty for REGISTER
    str from;
    str to;
    str call_id;
    str parameters;     // optional: the Event header after its first ';'
    unsigned cseq = 0;
    str expires;        // the expiry asked for, as text
    str contact;        // the contacts joined by ','
    str instance;       // optional: +sip.instance
    str www;            // optional: the device's web address
    str user_agent;     // optional
    str supported;      // optional
    str proxy_require;  // optional
    str body;           // optional: the request's body, written as env:Body
};
// RegisterRequest: a new, changed or removed binding; the REGISTER waits.
void event_register_request(const register_request_report& r);

// RRU: a refresh the core answered itself; the Body element only when the
// request had one.
void event_rru(const str& call_id, unsigned cseq, const str& expires, const str& body);
// RegisterExpires: the binding made by that REGISTER expired.
void event_register_expires(const str& call_id);

// TrunkStatus: the final response to a trunk's REGISTER ("403 Forbidden");
// minor and report are left out when empty.
void event_trunk_status(const str& trunk, const str& message, const str& minor, const str& report);
