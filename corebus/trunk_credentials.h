// corebus/trunk_credentials.h -- the Digest check of requests that the request
// router found to come from a trunk: the trunk's user name and password, a
// realm from the Request-URI's host, nonces kept with the trunk.
// Owns:    nothing beyond the trunk's challenge_nonces (corebus/trunk.h).
// Lock:    srv_run_mutex, held by the caller (the request router).
// Runs on: the SIP receive threads.
#pragma once

#include "sip/sip_packet.h"

// True when the request was dealt with here: challenged (401 sent) or stopped
// (a trunk without a password while empty passwords are not allowed). False
// when it may go on: already authenticated, or its answer verifies, or the
// trunk is gone.
bool check_trunk_credentials(const str& trunk_name, const sip_packet& request);
