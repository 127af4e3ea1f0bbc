// corebus/contact_request_hooks.h -- where the bus commands that send to a
// registered phone (SendNotify, SendMessage, SendRefer) reach the
// registration store, which lives above the bus (registrar/): the frame
// fills the table at start-up.
// Filled:  by wire_hook_tables (frame/hook_wiring.cpp) with
//          contact_request_entries (frame/router_wiring.h).
// Owns:    contact_request_calls.
// Lock:    none of its own: filled before the threads run; every entry is
//          called with srv_run_mutex held.
// Runs on: the SIP worker (the command handlers).
#pragma once

#include <map>

#include "runtime/str.h"
#include "sip/sip_packet.h"

// One out-of-dialog request the application asks for (SendMessage).
struct contact_request {
    str method;
    str to;                         // name-addr texts as the application gave them
    str from;
    str call_id;
    str content_type;               // with body: empty both for no body
    str body;
    std::map<str, str> headers;     // each replaces a header of the same name
};

// Each returns false, and sends nothing, when no registration lives under
// the key (the Call-ID of its REGISTER or SUBSCRIBE); a record without a
// route set counts as found but sends nothing either (logged there).
struct contact_request_hooks {
    bool (*send_notify)(const str& key, const str& event, const str& content_type, const str& body);
    bool (*send_request)(const str& key, const contact_request& request);
    // A request built by the caller, routed and sent as it stands.
    bool (*route_request)(const str& key, sip_packet& request);
};
extern contact_request_hooks contact_request_calls;
