// media/t38_codec.h -- the fax state of a call port and the UDPTL datagrams
// it writes and reads: the indicators it sends on each media step (no-signal,
// and CED three times after a received CNG), with up to three earlier
// primaries as redundancy, and the decoding of the peer's datagrams.
// Owns:    nothing global: the state is the t38 field of each call port.
// Lock:    srv_run_mutex, held by every caller.
// Runs on: the RTP thread (steps, received datagrams), the SIP worker (start).
//
// Datagram: sequence number (16 bits), a 1-byte length and the primary IFP,
// the count of redundant primaries (16 bits), each with its 1-byte length.
// Everything read from the peer is checked against the datagram's length, and
// what it may add to the state is capped, so a hostile peer cannot grow a
// port without bound.
#pragma once

#include <cstdint>
#include <map>

#include "runtime/str.h"
#include "runtime/time.h"

// Redundant primaries carried by each datagram sent.
const int t38_redundancy_depth = 3;
// Steps a CED indicator is sent before the port goes back to no-signal.
const int t38_ced_steps = 3;
// Most bytes kept of an HDLC frame being collected, and of a station id.
const int t38_hdlc_frame_cap = 4096;
const int t38_station_id_cap = 20;

struct t38_state {
    // Set when T.38 starts on the port; nothing but the port's release ends it.
    bool active = false;
    int phase = 0;              // 0 idle, 1 a CNG indicator was received
    int ticks = 0;              // media steps counted in the phase
    int next_seq = 0;           // sequence number of the next datagram sent
    int last_seq = -1;          // highest sequence number received; -1 none yet
    str hdlc_frame;
    str station_id;
    std::map<int, str> history;     // primaries sent, by the sequence number after theirs
    str last_datagram;
    int redundancy_depth = t38_redundancy_depth;
    // UDPTL has no SSRC: a new source is only trusted right after an
    // offer/answer, for the first 2 s or 10 datagrams of the window.
    rtimestamp latch_start;     // zero: the next accepted datagram opens the window
    int latch_packets = 0;

    void reset() { *this = t38_state(); }
};

// The datagram to send on this media step (the last one built, built anew
// when the phase starts); empty before the first step.
str t38_next_packet(t38_state& state);
void t38_reset(t38_state& state);
// Reads a received datagram into the state; false (and the state untouched
// but for the sequence number) when it is not taken.
bool t38_decode(t38_state& state, const str& datagram);
// A 16-bit sequence number that comes after last (serial number order); any
// number comes after -1.
bool t38_sequence_is_newer(int seq, int last);
