// media/leg_responses.h -- what a call leg does with the responses to its own
// requests: the trunk's ringing statistics, the open request a final response
// closes, the peer's description and capabilities, the next Digest nonce, and
// for its INVITE the route set, PRACK, ACK (then BYE when the leg was hung up
// meanwhile), a redirect to a single Contact and the DialogResponse event.
// Owns:    nothing beyond the fields of the port it is handed.
// Lock:    srv_run_mutex, held by every caller.
// Runs on: the threads that process SIP messages (the response router).
#pragma once

#include "media/call_port.h"

// Every response to a request of the port. A redirect followed lowers the
// response's code to 299, so that the router does not end the leg.
void call_port_on_response(call_port& port, sip_packet& response);
// A provisional answer to the port's INVITE came (also a 100 Trying, which
// the router keeps for itself): a CANCEL that waited for it goes now.
void call_port_note_provisional(call_port& port);

// peer_caps and user_agent from the message's Supported, Allow-Events, Allow
// and User-Agent; capabilities are only ever set, never cleared.
void call_port_read_peer_capabilities(call_port& port, const sip_packet& message);
