// media/rtp_send.h -- what the voice and the telephone-event halves of the
// send path share: the RTP header of the port's own stream and the way out
// of a finished datagram. The steps themselves are members of call_port
// (media/call_port.h).
// Owns:    nothing; the state is the port's (tx_seq, tx_ts, ssrc, counters).
// Lock:    srv_run_mutex, held by every caller.
// Runs on: the RTP thread (the media clock).
#pragma once

#include "media/call_port.h"

// The 12-byte header: version 2, the second byte as given (marker | payload
// type), the low 16 bits of tx_seq, ts and the port's SSRC.
str rtp_send_header(const call_port& port, int second_byte, uint32_t ts);
// SRTP protection under index tx_seq when the port is keyed; false when the
// packet could not be protected (it is then not to be sent).
bool rtp_send_protect(call_port& port, str& packet);
// The datagram on every active socket kind: IPv4, IPv6, the paging group.
void rtp_send_datagram(call_port& port, const str& packet);
// Longest packet built on the stack; a longer one goes through a str.
const int rtp_send_stack_bytes = 1500;
// The port's header (its sequence number, ts) and payload, protected when the
// port is keyed, on every active socket kind; the bytes of the packet, or -1
// when SRTP refused it (logged, nothing sent).
int rtp_send_packet(call_port& port, int second_byte, uint32_t ts, const u8* payload, int length);
// The 8 kHz units of one packet of the port.
uint32_t rtp_send_packet_units(const call_port& port);

// The cache lines a step of the media clock reads of a port, asked for
// ahead of its turn (the clock does it while it steps the ports before):
// the fields every step reads; of a port that sends on this step, its send
// fields; on a later call, once those are in, what they point to (its
// socket state, its SSRC, its channels' next frames); last the frames'
// bytes.
void call_port_prefetch_clock(const call_port& port);
void call_port_prefetch_step(const call_port& port);
void call_port_prefetch_step_links(const call_port& port);
void call_port_prefetch_step_frames(const call_port& port);
