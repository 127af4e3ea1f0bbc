// media/rtcp.h -- RTCP of a call port (RFC 3550, RFC 3611): every 5 seconds a
// compound packet of sender report, SDES CNAME and, when the peer asked for
// it, an XR packet; a BYE when the call ends; received reports give the round
// trip and the peer's VoIP metrics. Packets go through SRTCP when the port
// sends keyed media.
// Owns:    nothing global; the state is the port's (stats, cname, lsr,
//          rtcp_timer, rtcp_bye_pending, ...).
// Lock:    srv_run_mutex, held by every caller.
// Runs on: the RTP thread (timer, receive path), the SIP worker and the SIP
//          thread (media start, hang-up).
//
// call_port::receive_rtcp (media/call_port.h) is defined in rtcp_receive.cpp.
#pragma once

#include "media/call_port.h"

// Starts the port's media once per media period: the CNAME, the send SRTP
// context, the first report 100 ms ahead on rtp_thread_queue and the
// channels cut down to one packet's worth of frames. Every call, first or
// not, runs a round of the media clock at once when the clock stands.
void call_port_schedule_rtcp_update(call_port& port);
// The RTCP timer's callback with the slot: one report, the pass-through
// keep-alive (comfort noise when a relayed stream paused for more than 5
// whole seconds), and the timer again 5 seconds ahead.
void call_port_send_rtcp_update(int slot);
// Builds and sends one compound report; local_metrics becomes the VoIP
// metrics block just built.
void call_port_send_rtcp_report(call_port& port);
// A BYE with the reason text, at most once per media start.
void call_port_send_rtcp_bye(call_port& port, const str& reason);
// SRTCP protection when the port is keyed, then the RTCP socket of the
// destination's family; without a destination address nothing is sent.
void call_port_send_rtcp_packet(call_port& port, str packet);
// The peer's a=rtcp-xr value: the XR blocks the port will send.
void call_port_negotiate_rtcp_xr(call_port& port, const str& value);

// Sets the length field of an RTCP packet and pads it with zero bytes to a
// multiple of 4 (may detach or grow packet).
void rtcp_finish_packet(str& packet);
// The middle 32 bits of the NTP time of a wall-clock time in ms.
uint32_t rtcp_ntp_middle(uint64_t ms);
