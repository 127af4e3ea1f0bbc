// media/moh_stream.h -- the live music-on-hold streams: one per UDP port,
// each a ring of decoded samples that every port listening to it reads.
// Owns:    moh_rtps (created by the first source that names a port, kept for
//          the life of the process), moh_mutex.
// Lock:    srv_run_mutex for the list and the sockets; moh_mutex guards each
//          ring and write index, taken once per packet and once per read.
// Runs on: the RTP thread (packets and reads); the SIP worker opens sources.
//
// A stream belongs to its first sender until that sender has been silent for
// moh_sender_hold; a second host or SSRC sending meanwhile is ignored, so a
// stray or hostile sender cannot take over music that is playing.
#pragma once

#include <list>

#include "codecs/transcoder.h"
#include "net/ip_adr.h"
#include "net/udp.h"
#include "runtime/mutex.h"
#include "runtime/str.h"
#include "runtime/time.h"

const int moh_ring_samples = 1280;      // 160 ms
const int moh_block_samples = 80;       // 10 ms, the unit of every copy
const int moh_block_bytes = 2 * moh_block_samples;

// How long the current sender must have been silent before another is taken.
const int moh_sender_hold_ms = 1000;

struct moh_rtp {
    UDP socket4;
    UDP socket6;
    char ring[2 * moh_ring_samples] = {};   // 16-bit little-endian samples; silent until written
    int write_index = 0;                    // samples, a multiple of 80, 0..1279
    int port = 0;
    str ssrc;                               // the 4 header bytes of the sender; empty until one
    ip_adr sender;                          // the host of that sender
    rtimestamp last_accepted;
    transcoder decoder;                     // a copy of a stream gets a fresh one
};

extern std::list<moh_rtp> moh_rtps;
extern mutex moh_mutex;

// The stream of a UDP port, or null.
moh_rtp* moh_stream_find(int port);
// The stream of a port, made when there is none.
moh_rtp& moh_stream_get(int port);
int moh_stream_count();

// One datagram read from either socket of the stream (the RTP loop calls it).
void moh_rtp_receive(moh_rtp& stream, const str& datagram, const ip_adr& sender);
// The same with the time of arrival; true when the packet was taken.
bool moh_stream_accept(moh_rtp& stream, const str& datagram, const ip_adr& sender, const rtimestamp& now);

// What the header of a stream packet says: its SSRC bytes, payload type and
// payload. False for anything that is not version 2 or whose CSRC list or
// extension reaches past the end of the datagram.
bool moh_packet_read(const str& datagram, str& out_ssrc, int& out_payload_type, str& out_payload);
