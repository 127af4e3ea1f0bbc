// media/call_port_credentials.h -- the Digest check of the requests a call
// leg receives, with the policy the application gave the port: which methods
// are challenged, the trusted networks, the realm and the credentials.
// Owns:    nothing; the nonces of our challenges live in the port.
// Lock:    srv_run_mutex, held by the callers.
// Runs on: the SIP threads of the server core.
#pragma once

#include "media/call_port.h"
#include "sip/sip_packet.h"

// False when the request may proceed: the transport authenticated it, the
// port's policy does not challenge it (an ACK; a CANCEL or BYE unless asked
// for; anything after the first INVITE was handled unless asked for; every
// request of a trunk's call, whose policy kept the trunk and gave no
// password), or one of its Authorization values verifies. True when the check has answered it
// (403 from outside the trusted networks, 401 with a challenge or with the
// password warning) or stopped it (an empty stored password that the settings
// do not allow; out_stopped, when given, is set true then and false otherwise).
bool check_request_credentials(call_port& port, const sip_packet& request, bool* out_stopped = nullptr);

// Keeps the answer to a challenge of one of the slot's requests, so its later
// requests carry the next nonce count. Nothing for a free or invalid slot.
void call_port_store_answer_state(int slot, const digest_answer_state& state);
