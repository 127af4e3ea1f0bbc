// apis/csta_call_events.h -- the CSTA events of a monitored device: the call
// events of its legs (delivered, established, originated, service initiated,
// cleared, diverted, held) and the device events (back in service, out of
// service), each a frame under the invoke id "9999" sent to the session of
// the device's first monitor. Every text in a body is escaped.
// Owns:    nothing.
// Lock:    ctrl_run_mutex, held by every caller.
// Runs on: the application's threads (the HTTP worker for bus events, the
//          web connection threads for requests).
#pragma once

#include "accounts/csta_event_hooks.h"
#include "runtime/str.h"

// The parties and the call of one leg as the events show them.
struct csta_call_parties {
    str device;         // the monitored account's address
    str calling;        // the calling party, "number@host" or the number alone
    str called;         // the called party, the same way
    str call_id;        // the leg's bus id
};

// The XML declaration of the events (a blank before "?>").
extern const char* const csta_event_declaration;

// The framed event body, sent to the monitor's session when it has one.
// With id 0 nothing is sent.
void csta_send_monitor_event(int cross_reference_id, const str& body);

// The event bodies (not framed).
str csta_delivered_body(int id, const csta_call_parties& p, const char* local_connection);
str csta_established_body(int id, const csta_call_parties& p);
str csta_originated_body(int id, const csta_call_parties& p);
str csta_service_initiated_body(int id, const csta_call_parties& p);
str csta_connection_cleared_body(int id, const csta_call_parties& p);
str csta_diverted_body(int id, const csta_call_parties& p, const str& new_destination, const str& cause);
str csta_held_body(int id, const csta_call_parties& p);
// BackInServiceEvent (true) or OutOfServiceEvent (false) of the device.
str csta_service_body(int id, const str& device, bool in_service);

// A party text ("name-addr") as the events show it: the URI's user formatted
// for display by the rules of the domain of its host, "@", the host; the
// number alone when no domain is found for the host.
str csta_party_text(const str& name_addr_text);

// The events of the leg's state (empty: the leg's `state`) with the reason
// ("redirected" turns a cleared leg into a diverted one), for the first
// monitor of the leg's extension; nothing for a leg without extension or
// monitor. The text is not used.
void csta_notify_leg_state(int leg_id, const str& text, const str& state, const str& reason);

// The entries of csta_event_calls.
csta_event_hooks csta_event_entries();
