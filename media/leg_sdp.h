// media/leg_sdp.h -- offer and answer of a call leg's media: what the port
// learns from every description its peer sends (address, ports, payload
// types, packet time, RTCP, SDES key) and how it writes its own description
// and decides when it goes out (provisional or final answer, UPDATE or
// re-INVITE).
// Owns:    the negotiation fields of each call_port (local_sdp's audio lines,
//          remote_sdp, oa_state, codec_map, chosen_codec, media_address,
//          rtcp_destination, ptime_text, packet_ms, the SDES fields).
// Lock:    srv_run_mutex, held by every caller; the RTP thread reads the
//          addresses and SRTP contexts under it.
// Runs on: the threads that process SIP messages and the SIP worker.
#pragma once

#include "media/call_port.h"

// The first description of a received request, response or ACK, when it has
// one. Keys are taken only from a message that came over TLS. Returns 1.
int call_port_process_message_sdp(call_port& port, const sip_packet& message);
// Takes a description of the peer; accept_keys allows its SDES key to be
// taken. Returns 1.
int call_port_process_sdp(call_port& port, const sdp& description, bool accept_keys);

// Makes sure the port has codecs and media lines, then sends its description;
// with no common codec nothing is sent.
void call_port_offer_update(call_port& port);
// Sends the port's current description as its state allows: nothing before
// ringing or after a failure, the answer to the held INVITE, else an UPDATE
// or (once answered) a re-INVITE.
void call_port_send_session_update(call_port& port);

// SDP pass-through (leg_sdp_passthrough.cpp). A description without audio
// that reaches a bridged port: kept as passthrough_sdp with the relay
// sockets of the ports it sends to as media ports (the relays of this port
// pointed at the peer's), then offered by those ports to their peers.
void call_port_take_passthrough_sdp(call_port& port, const sdp& description);
// What the port sends while it passes descriptions through: the first
// port it sends to gives its passthrough_sdp, with this port's session id
// and a version one up; an empty description when it sends to none.
sdp call_port_passthrough_description(call_port& port);
// The peer refused a passed-through offer: pass-through ends on both sides,
// and the other side's held INVITE gets the refusal's code and reason.
void call_port_passthrough_rejected(call_port& port, const sip_packet& response);
// The request waits for the other side's answer: 100 "Trying" meanwhile.
void call_port_trying_for_passthrough(const sip_packet& request);

// Fills the audio lines of local_sdp from the codec list, key, packet time,
// RTCP-XR wishes and the peer's direction.
void call_port_build_local_media(call_port& port);
// Rewrites the first a=crypto line of each audio line after a new send key.
void call_port_update_crypto_line(call_port& port);
// After the port answered: the chosen codec is the first of its answer and the
// peer mapping follows the answer's payload types.
void call_port_map_local_payloads(call_port& port);
// local_sdp's role word from oa_state: 3 offer, 4 and 5 answer, else empty.
void call_port_set_sdp_role(call_port& port);
// local_sdp as it goes into a message now: its o= version is one more than
// the last description sent when anything else differs from it, the same
// when nothing does (RFC 3264 8); the first goes as it is.
const sdp& call_port_local_description_to_send(call_port& port);
// A description passed through went out under local_sdp's current version:
// the next own description counts from it.
void call_port_note_passed_description(call_port& port);

// The session's connection and origin address become the address, and every
// media line's c= line names it.
void set_sdp_connection(sdp& description, const str& address);
// 1: image over udptl; 2: video over RTP; 0: anything else.
int m_line_kind(const m_line& line);
// The raw address bytes of the last c= line among the lines; out is left as
// it was when there is none.
void line_connection_address(str& out, const std::vector<str>& lines);
