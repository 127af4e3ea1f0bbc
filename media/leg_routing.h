// media/leg_routing.h -- where the requests of a call leg go and how the leg
// presents itself: the route sets of its dialog (one per remote tag, so that
// forked early dialogs keep their own), the first target and proxy of an
// outgoing call taken from the called phone's registration, the Contact of
// the leg, and the binding of a leg to a trunk.
// Owns:    the fields route_sets, outbound_proxy, use_proxy_in_dialog,
//          flow_socket, contact_uri, local_address and the trunk options of
//          each call_port; the value of log_sip_routing once read.
// Lock:    srv_run_mutex, held by every caller.
// Runs on: the SIP worker (bus commands) and the threads that process SIP
//          messages.
#pragma once

#include <vector>

#include "media/call_port.h"

// The first target of an outgoing dialog: routes (the target last) become
// the route set of the empty tag, proxy the outbound proxy. A key naming a
// registration adds its User-Agent (when the leg has none) and, for a
// registration with a flow, the flow's socket and the flow as proxy of
// every request of the dialog.
void call_port_set_route_from_registration(call_port& port, const std::vector<name_addr>& routes,
                                           const str& proxy, const str& key);
// The route set of a received request or of a response below 300 (RFC 3261
// 12.1): a request's set replaces its tag's; a response's fills an entry
// that no 2xx or request made final yet. Nothing without a Contact.
void call_port_store_route_set(call_port& port, const sip_packet& message);
// "Route Set for %s:" with every entry, when log_sip_routing was "true" the
// first time it was read.
void call_port_log_route_set(const call_port& port, const str& tag);

// Request-URI, Route list and routing flag of a request from the route set
// of its To tag; an ACK without a set of its own takes the empty tag's and
// counts as out of dialog (out_fallback_out_of_dialog). A tag without a set,
// or with an empty one, is logged and the request goes straight to the
// remote target: a BYE must leave even when the dialog was never routed.
void call_port_apply_route_set(call_port& port, sip_packet& request, bool& out_fallback_out_of_dialog);

// The message's Contact: contact_uri with the given user; none on a CANCEL.
void call_port_set_contact(call_port& port, sip_packet& message, const str& user);
// The Contact of a response: user auth_user, else the user of the To URI of
// the request answered.
void call_port_set_response_contact(call_port& port, sip_packet& response, const sip_packet& request);
// contact_uri from the flow socket, else from the address placeholders.
void call_port_set_default_contact(call_port& port);
// The Contact user of a request: auth_user unless empty or holding "@",
// else the user of the From URI.
str call_port_contact_user(const call_port& port, const name_addr& from);

// Binds the leg to a trunk: "lo" the loopback trunk of internal calls, an
// empty name no trunk (the options come from the settings), any other name
// a trunk of srvtrunks (an unknown one changes only trunk_name).
void call_port_set_trunk(call_port& port, const str& name);

// Tests only: forget the value of log_sip_routing read so far.
void leg_routing_forget_log_setting();
