// sip/branch_hash.h -- the branch token of the requests the server core sends.
// Owns:    nothing.
// Lock:    none of its own; callers hold srv_run_mutex for the message.
// Runs on: the SIP threads of the server core.
#pragma once

#include "runtime/str.h"
#include "sip/sip_packet.h"

// 32 lower-case hex digits from the fields that identify the request: Call-ID,
// the branch of its top Via, CSeq number and method. The same request always
// gets the same token, a new CSeq a new one (RFC 3261 8.1.1.7). An ACK with
// ack_of_invite counts as INVITE, so it shares the branch of the INVITE it
// acknowledges (RFC 3261 17.1.1.3).
str branch_hash(const sip_packet& message);
