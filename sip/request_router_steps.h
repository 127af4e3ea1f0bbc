// sip/request_router_steps.h -- the parts of the request router that live in
// files of their own (see request_router.h). Internal to the router.
// Lock:    srv_run_mutex, held by every caller.
#pragma once

#include "runtime/str.h"
#include "sip/sip_packet.h"

// Sends the response (code, reason) to request, made by the response constructor.
void router_answer(const sip_packet& request, int code, const str& reason);
// A REGISTER or SUBSCRIBE; untagged: its To came without a tag.
void route_registration(sip_packet& request, bool untagged);
// An out-of-dialog MESSAGE.
void route_message(sip_packet& request);
