// media/leg_requests.h -- the requests a call leg sends in its dialog. Each
// builder makes the request line, parties, headers and body of its kind; one
// operation, call_port_send_request, then adds what every request of the leg
// shares (identity and privacy, charging vector, route set, Contact,
// credentials, socket, port index), remembers the request that waits for a
// final response and hands it to the transaction layer.
// Owns:    the request fields of each call_port (last_invite, last_request,
//          invite_outstanding, invite_done, invite_lifetime, ring_timer).
// Lock:    srv_run_mutex, held by every caller.
// Runs on: the SIP worker (bus commands, the ring timer) and the threads
//          that process SIP messages.
#pragma once

#include <cstdint>

#include "media/call_port.h"

// Finishes and sends a request built for the port; request is taken (moved
// into its transaction record), so the caller must not read it afterwards.
void call_port_send_request(call_port& port, sip_packet& request);

// The INVITE with local_sdp as offer; arms the ring timer for the first one.
void call_port_send_invite(call_port& port);
// ACK of a final response of 300 or above; reuses the INVITE's transaction.
void call_port_send_ack(call_port& port, const sip_packet& response, const str& tag);
// ACK of a 2xx: the tag becomes the remote tag; a transaction of its own.
void call_port_send_ack_2xx(call_port& port, const sip_packet& response, const str& tag);
// PRACK of a reliable provisional response with the RAck value.
void call_port_send_prack(call_port& port, const str& tag, const str& rack);
// CANCEL of the outstanding INVITE; nothing is sent while none is. Before the
// INVITE's first provisional answer the CANCEL waits for it (cancel_waits).
void call_port_send_cancel(call_port& port);
// The CANCEL that waited, once a provisional answer came.
void call_port_send_waiting_cancel(call_port& port);
void call_port_send_bye(call_port& port);
// SetDialogCID: the new From and To texts as the peer's capabilities allow.
void call_port_send_cid_update(call_port& port, const str& from_text, const str& to_text, int no_request);
void call_port_send_notify_talk(call_port& port, const str& event);
void call_port_send_text_info(call_port& port, const str& text);
// Advice of charge.
void call_port_send_info(call_port& port, const str& body);
// One key: a digit character, 0..9, 10 "*", 11 "#", 12..15 "A".."D", else "F".
void call_port_send_info_dtmf(call_port& port, int8_t key);

// Supported, Allow-Events, Allow, Accept and User-Agent, in that order: the
// capability headers of every INVITE, UPDATE and answer to an INVITE.
void add_capability_headers(sip_packet& message);
// The header that makes the peer ring with the named ringtone, from the
// first ringtone entry whose pattern finds the user agent.
void add_ringtone_headers(sip_packet& request, const str& name, const str& user_agent);
