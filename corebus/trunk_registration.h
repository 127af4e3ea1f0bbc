// corebus/trunk_registration.h -- the way the SIP stack's response path hands
// the trunks the answers to their REGISTERs (the rest of the registration is
// the trunk's own methods, corebus/trunk.h).
// Owns:    nothing.
// Lock:    srv_run_mutex, held by the caller.
// Runs on: the SIP receive threads and the SIP worker (the stack's 408).
#pragma once

#include "sip/sip_packet.h"

// True when the response's Call-ID is a trunk's REGISTER dialog; the trunk
// then processed it.
bool trunk_register_response(const sip_packet& response);
