// media/rtp_receive.h -- the receive path of a call port's RTP: what one
// datagram read from the port's RTP socket does (call_port::receive_rtp in
// media/call_port.h is the entry), split by theme over rtp_receive.cpp (header,
// source, SSRC, SRTP and sequence), rtp_receive_samples.cpp (decoding, DTMF,
// tones, recorders, listeners, the conference) and rtp_relay.cpp (the media
// passed on to the destination ports).
// Owns:    nothing global: the state is fields of the ports.
// Lock:    srv_run_mutex, held by every caller.
// Runs on: the RTP thread; rtp_receive_open_latch also on the SIP worker
//          (offer/answer).
//
// Source latching: a port takes the address its RTP comes from as the place to
// send its own RTP (symmetric RTP). That is only trusted right after an
// offer/answer: for the first 2 s or 10 packets (whichever ends first) a new
// source is taken; later a packet from another address is accepted only when
// it continues the SSRC and sequence of the stream being received, as a peer
// whose NAT binding changed does. At any time a new source must be on the host
// the dialog's signalling came from or the one its description names (any
// port). Everything else is dropped and counted, so a stranger who guesses the
// port cannot steal or inject the media, not even before the peer's first packet.
#pragma once

#include <cstdint>

#include "media/call_port.h"
#include "runtime/str.h"
#include "runtime/time.h"

// Packets a latching window takes at most, and how long it lasts at most from
// its first packet.
const int rtp_latch_packets = 10;
const int rtp_latch_ms = 2000;
// How far ahead of the last received sequence number a packet from a new
// address may be and still continue the stream.
const int rtp_latch_seq_ahead = 1000;

// Opens the latching window again: the next packet starts it. Called when a
// dialog is set up and whenever an offer/answer took a remote description.
void rtp_receive_open_latch(call_port& port);

// One accepted packet as the later stages see it. The payload is decrypted
// and without its tag, padding included. Stages may turn it into a
// telephone-event (codec_dtmf) for the destinations.
// The payload's bytes are read in place, where they were received; a str of
// them is made only for a stage that keeps them or hands them on as one
// (rtp_received_payload), so a packet relayed pass-through from the
// receive ring's buffer is never copied into a string block.
struct received_rtp {
    uint32_t timestamp = 0;
    int payload_type = 0;
    int codec = -1;             // the port's codec of payload_type; -1 unknown
    bool marker = false;
    const u8* bytes = nullptr;  // the payload's bytes
    int length = 0;
    str samples;                // decoded linear samples; empty when none were needed
    bool converted = false;     // an in-band key turned into a telephone-event
    // Set by rtp_received_payload and rtp_received_set_payload.
    str payload;
    bool payload_made = false;
    // The received datagram as a str, when the receiver had one, and where
    // the payload starts in it: the payload's str is then a slice of it.
    const str* datagram = nullptr;
    int header = 0;
};

// The payload's byte at index, 0..255; 0 outside the payload.
int rtp_received_byte(const received_rtp& packet, int index);
// The payload as a str, made on the first call.
const str& rtp_received_payload(received_rtp& packet);
// A payload of the packet's own in place of the received one.
void rtp_received_set_payload(received_rtp& packet, const str& payload);
// What call_port::receive_rtp does, for a datagram read into a buffer of the
// caller's (valid for the call): datagram is its str when the caller has
// one, else null.
void rtp_receive_bytes(call_port& port, const u8* bytes, int count, const str* datagram, const ip_adr& sender,
                       const rtimestamp& now, uint32_t kernel_time);

// Samples are needed by something on the port (detectors, recorders,
// listeners, the conference).
bool rtp_receive_needs_samples(const call_port& port);
// Decodes the payload, or makes the tones of a held telephone-event key.
void rtp_receive_decode(call_port& port, received_rtp& packet);
// The report of a telephone-event packet (once per event timestamp).
void rtp_receive_report_event(call_port& port, const received_rtp& packet);
// In-band DTMF and fax detection; may convert the packet into a
// telephone-event for destinations that want one.
void rtp_receive_inband(call_port& port, received_rtp& packet);
// Call-progress tones, recorders and listeners, the conference.
void rtp_receive_feed(call_port& port, const received_rtp& packet);

// Passes the packet on to every destination port, in ascending slot order.
void rtp_receive_relay(call_port& port, received_rtp& packet, int32_t ext_seq, const rtimestamp& now);
// Sends one packet on the destination port with its own SSRC, sequence number
// and timestamp (SRTP-protected when it sends SRTP) and moves its counters.
void call_port_relay_rtp(call_port& dest, const u8* payload, int length, bool marker, int payload_type,
                         const rtimestamp& now);

// The cache lines a received packet of the port reads, asked for ahead of
// its turn (the RTP loop does it while the packet before is handled): the
// port's own fields first; on a later call, once those are in, what they
// point to (its sockets' state, its SSRC and source, the node of its
// destination set); then its destinations' send fields, and last what
// those point to (the socket state and SSRC a relayed packet is sent with,
// or the places of a media-aware destination's channel its frames go to).
void call_port_prefetch_receive(const call_port& port);
void call_port_prefetch_links(const call_port& port);
void call_port_prefetch_relay(const call_port& port);
void call_port_prefetch_send(const call_port& port);
