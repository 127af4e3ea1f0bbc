// media/leg_invite.h -- the way into a call leg for every request of its
// dialog, and the application's decision on the leg's state. A new inbound
// dialog waits twice: for the application's policy (GetDialogPolicy), then
// for its state (GetDialogState); requests that come meanwhile are queued on
// the port and replayed when the answer arrives, and the caller gets one
// 100 Trying.
// Owns:    the gate fields of each call_port (policy_asked, state_asked,
//          policy_queue, state_queue, trying_sent, peer_address,
//          peer_transport), state_code and state_reason, and the call timing
//          of quality_times.
// Lock:    srv_run_mutex, held by every caller.
// Runs on: the threads that process SIP messages (the request router) and
//          the SIP worker (the bus commands that replay the queues).
#pragma once

#include "media/call_port.h"

// Every request of the port's dialog, of any method. The request is marked
// authenticated once it passed the port's credentials check, so that a replay
// is not checked again; a queued request is kept as a copy.
void call_port_process_invite(call_port& port, sip_packet& request);
// The requests held for the policy, in arrival order, once the policy is
// known; the queue is empty afterwards.
void call_port_replay_policy_queue(call_port& port);

// The application's state for the leg: a SIP status code, 1000 more when the
// leg was completed elsewhere. The code only grows in class: a provisional
// code after a final one, and anything after 300 or above, is ignored. The
// requests queued for the state are replayed first, then a changed code
// rings (or, on an outbound leg, sends the INVITE), answers or hangs up.
void call_port_set_state_code(call_port& port, int code, const str& reason);

// The call timing back to none: INVITE and BYE times unset, delays and the
// trunk's failure count -1, the service access result and hang-up side empty.
void call_port_reset_call_timing(call_port& port);
// A final response to our BYE arrived: its delay since the BYE, when one was sent.
void call_port_note_bye_response_time(call_port& port);
