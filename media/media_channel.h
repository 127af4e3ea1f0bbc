// media/media_channel.h -- the two receive rings of a call port for media
// that other ports send to it (its bridged peer, a port it listens to, its
// conference mixer), and the sizes of the listen ring of decoded blocks that
// recorders and listeners take from. The operations on both rings are members
// of call_port (media/call_port.h) and live in media/media_channel.cpp.
// Owns:    nothing global: both rings are fixed arrays inside each port.
// Lock:    srv_run_mutex, held by every caller; the rings have no lock.
// Runs on: the RTP thread (receive and send paths) and the SIP worker
//          (the commands that open and close channels).
#pragma once

#include <cstdint>

#include "runtime/str.h"

// A ring of 16 places holds at most 15 entries, so head == tail means empty.
const int media_ring_places = 16;
const int media_ring_most = 15;

// The kinds of a channel: who feeds it.
const int channel_destination = 0;  // the source has this port among its rtp_destinations
const int channel_listener = 1;     // this port is among the source's listeners
const int channel_conference = 2;   // the conference mixer (the source is the port itself)

struct media_channel {
    bool event_done = true;         // no telephone-event of this channel is being sent
    int32_t source = -1;            // slot feeding the channel; -1: the channel is free
    int32_t kind = -1;
    int32_t head = 0;               // read index
    int32_t tail = 0;               // write index
    str payload[media_ring_places];
    uint32_t codec[media_ring_places] = {};
    uint32_t ts[media_ring_places] = {};   // RTP timestamps, 8 kHz units

    int32_t count() const { return ring_count(head, tail); }
    // Back to the free state.
    void reset();
    // Frames dropped, the binding kept.
    void empty_ring();

    static int32_t ring_count(int32_t read, int32_t write)
    {
        int32_t n = write - read;
        return n < 0 ? n + media_ring_places : n;
    }
    static int32_t ring_next(int32_t i) { return i == media_ring_places - 1 ? 0 : i + 1; }
    static int32_t ring_previous(int32_t i) { return i == 0 ? media_ring_places - 1 : i - 1; }
};
