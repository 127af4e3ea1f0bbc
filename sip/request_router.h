// sip/request_router.h -- where a request that passed the receive filter goes,
// and where a response goes: registrations and subscriptions to the
// registration store, requests of a dialog to its call port, new INVITEs
// through the admission limits to a new call port, MESSAGE to the
// application; the rest is answered here (OPTIONS with the Allow list, a final
// error otherwise). Responses go to the trunk whose REGISTER they answer or to
// the call port of their dialog.
// Owns:    the INVITE rate ring (request_admission.cpp), sip_stack_test_seam.
// Lock:    srv_run_mutex, held by every caller.
// Runs on: the SIP thread, the SIP connection threads and the SIP worker (the
//          408 of a request that timed out).
#pragma once

#include "runtime/str.h"
#include "sip/sip_packet.h"

// A request that passed the receive filter, with the bytes as received.
void travel_forward(sip_packet& request, const str& message);
// A response for the call, registration or trunk it belongs to (received, or
// made here, like the 408 of a request that timed out). The call port it
// reaches takes it as it is and may change it.
void travel_backward(sip_packet& response);
// A provisional answer to a port's INVITE that travels no further: the port
// learns that its peer has the INVITE.
void note_invite_provisional(const sip_packet& response);

// Tags the To of a request that opens something new: the first 10 hex digits
// of md5("<Request-URI> <Call-ID>"), so an unfiltered copy gets the same tag.
void assign_to_tag(sip_packet& request);
// True when one more new INVITE would exceed max_udp_invite + 1 within one
// second (the refused one is not counted).
bool invite_rate_exceeded();
// True when the load is above performance_limit (1..99); sends the
// administrator's "CPU Limit" mail event then.
bool cpu_limit_exceeded();

// Test seam: when set, a request or response goes here in place of the
// router. The tests of the receive filter and of the transactions use it to
// see what was handed on. Null in the program.
struct sip_stack_seam {
    void (*travel_forward)(sip_packet& request, const str& message);
    void (*travel_backward)(const sip_packet& response);
};
extern sip_stack_seam sip_stack_test_seam;
