// media/leg_dialog_requests.h -- what a call leg does with each request of
// its dialog once the application has decided the dialog's state: the
// request becomes held_request (held_invite for an INVITE) and goes to the
// handler of its method.
// Owns:    nothing beyond the fields of the port it is handed.
// Lock:    srv_run_mutex, held by every caller.
// Runs on: the threads that process SIP messages, the SIP worker when a
//          queued request is replayed by a bus command.
#pragma once

#include "media/call_port.h"

// A request of an established (state known) dialog: repetitions of the held
// request or INVITE are ignored, the rest is handled by its method. take: the
// request is the caller's to give up, and an INVITE is moved into
// held_invite, leaving request empty.
void call_port_handle_in_dialog(call_port& port, sip_packet& request, bool take = false);

// The handlers, each for the request just made held_request or held_invite.
void call_port_process_cancel(call_port& port, const sip_packet& request);
void call_port_process_bye(call_port& port, const sip_packet& request);
void call_port_process_info(call_port& port, const sip_packet& request);
void call_port_process_prack(call_port& port, const sip_packet& request);
void call_port_process_refer(call_port& port, const sip_packet& request);
void call_port_process_update(call_port& port, const sip_packet& request);
// The first INVITE once the state is known, and every re-INVITE.
void call_port_process_reinvite(call_port& port, const sip_packet& request);
