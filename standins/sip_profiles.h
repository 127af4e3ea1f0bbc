// standins/sip_profiles.h -- stand-in for the phone profile subscriptions of
// the SIP stack until they land in sip/: a SUBSCRIBE (or REGISTER) for the
// "ua-profile" event, taken while profile multicast is switched on, is only
// logged and gets no answer.
// Owns:    nothing.
// Lock:    srv_run_mutex, held by the caller (the request router).
// Runs on: the threads that process SIP messages.
#pragma once

#include "net/ip_adr.h"
#include "runtime/str.h"
#include "sip/sip_packet.h"

// event is the request's whole Event header value; source its sender.
void handle_ua_profile_subscribe(const sip_packet& request, const str& event, const ip_adr& source);
