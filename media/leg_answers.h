// media/leg_answers.h -- the responses a call leg sends to the requests of
// its dialog, its answer to the held INVITE, and its hang-up.
// Owns:    the response fields of each call_port (last_response_code,
//          last_response_cseq, the RSeq counter, held_request once answered
//          finally, hung_up, hangup_reason).
// Lock:    srv_run_mutex, held by every caller.
// Runs on: the threads that process SIP messages, the SIP worker (bus
//          commands and timers).
#pragma once

#include "media/call_port.h"

// A response to held_invite. A final response is sent once per INVITE: the
// same code again for the same CSeq sends nothing. To a peer that supports
// 100rel a provisional response above 100 goes reliably, with RSeq counting
// from 1 within the INVITE.
void call_port_send_response(call_port& port, int code, const str& reason);
// The same with the description as body (the early or final answer).
void call_port_send_response_with_sdp(call_port& port, int code, const str& reason, const sdp& description);
// A response to held_request, only when it is the request meant (CSeq number
// and method); a final response empties held_request. An empty extra header
// name adds nothing.
void call_port_answer_request(call_port& port, int code, const str& reason, uint32_t cseq, const str& method,
                              const str& extra_name, const str& extra_value);
// 200 "Ok" to the request, when it is held_request.
void call_port_answer_ok(call_port& port, const sip_packet& request);
// Answers an inbound leg: the connect time, then the held INVITE with our
// description; without a common codec the leg ends with 415.
void call_port_send_connected(call_port& port);

// Ends the leg once: an unanswered inbound leg gets its final response (480
// "Temporarily Unavailable" while no final code was decided), an unanswered
// outbound leg a CANCEL, an answered one a BYE. The port stays allocated
// until the router sees the last response. Returns true when the port had
// been hung up before (then nothing is done).
bool call_port_hangup(call_port& port, const str& reason);
// The ring timer of an outbound leg ran out (the slot it was armed for).
void call_port_cancel_timeout_proc(int slot);
