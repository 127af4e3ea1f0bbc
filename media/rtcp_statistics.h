// media/rtcp_statistics.h -- the reception statistics of one call port and
// the RTCP-XR (RFC 3611) blocks built from them: what the peer asked for in
// its a=rtcp-xr attribute, the packets received since the last report, the
// round trip, the burst and gap state of the loss pattern and the transit
// jitter.
// Owns:    nothing global; each call port embeds one record (`stats`).
// Lock:    srv_run_mutex, held by every user of a call port.
// Runs on: the RTP thread (receive path, RTCP timer) and the SIP worker
//          (offer and answer, dialog settings).
//
// Times are in 8 kHz units (the RTP clock of the audio codecs) unless a name
// says ms; round trips in 1/65536 s as RTCP carries them.
#pragma once

#include <cstdint>
#include <map>

#include "runtime/str.h"
#include "runtime/time.h"

// One received packet of the current RTCP interval.
struct rtcp_receipt {
    uint32_t timestamp = 0;     // RTP timestamp of the first copy
    uint32_t time = 0;          // receive time of the first copy
    uint32_t copies = 0;
};

// The default limit of a block the peer named without a size.
const int32_t rtcp_xr_no_limit = 65536;
// Packets evaluated between a loss and the end of its burst (RFC 3611 Gmin).
const int rtcp_gmin = 16;

struct rtp_statistics {
    // What the peer's a=rtcp-xr asked for.
    bool xr_active = false;     // any block wanted: the receive path fills `received`
    int32_t loss_rle_limit = 0, dup_rle_limit = 0, rcpt_times_limit = 0;    // bytes; 0: not wanted
    bool stat_summary = false, voip_metrics = false;

    int32_t last_reported = 0;  // extended sequence number XR has reported up to
    bool last_reported_set = false;
    std::map<int32_t, rtcp_receipt> received;  // extended sequence number -> receipt
    str lrr;                    // middle 32 bits of the peer's last reference time; empty: none
    rtimestamp lrr_arrival;

    int32_t round_trip = 0;     // 1/65536 s, averaged
    int32_t round_trip_samples = 0;

    // Burst and gap state over the whole call (RFC 3611 4.7.2).
    bool in_burst = false;
    uint32_t history = 0xFFFFFFFFu;     // 1 received, 0 lost; newest in bit 0
    uint32_t arrivals[rtcp_gmin + 2] = {};  // newest last; 0 for a lost packet
    uint32_t evaluated = 0, lost = 0;
    uint32_t burst_start = 0;
    uint32_t burst_lost = 0, burst_packets = 0, gap_lost = 0, gap_packets = 0;
    uint32_t burst_ms = 0;              // completed bursts
    int32_t last_evaluated = 0;
    uint32_t first_arrival = 0, last_arrival = 0;
    uint32_t bursts = 0;                // completed bursts

    // The metric fields of the last VoIP metrics block.
    int32_t mean_burst_ms = 0, mean_gap_ms = 0, gap_ms = 0;
    int32_t loss_rate = 0, burst_density = 0, gap_density = 0;     // x 256, at most 255

    str summary_block;          // the last blocks as sent
    str metrics_block;
    int32_t mean_jitter_ms = 0; // as of the last statistics summary

    // Transit statistics (RFC 3550 6.4.1, A.8).
    bool has_previous = false;
    uint32_t previous_timestamp = 0, previous_arrival = 0;
    int32_t smallest_d = 0, largest_d = 0;
    int32_t jitter = 0;         // J, 8 kHz units
    int32_t samples = 0;
    uint64_t sum_d = 0, sum_d_squared = 0;

    // Everything back to nothing, except the statistics-summary and
    // VoIP-metrics wishes, which the next parse_xr_attribute sets again.
    void reset();
    // Reads the value of the peer's a=rtcp-xr attribute.
    void parse_xr_attribute(const str& value);
    // One received packet: RTP timestamp and arrival, both 8 kHz units.
    void add_transit(uint32_t timestamp, uint32_t arrival);
    // One received copy of a packet; nothing unless XR is active.
    void add_receipt(int32_t ext_seq, uint32_t timestamp, uint32_t time);
    // Averages a round trip of 0 up to 10 s; other values are ignored.
    void round_trip_sample(int32_t r);

    // The statistics summary block (also stored, and the mean jitter updated).
    str build_summary_block(const str& remote_ssrc);
    // Evaluates the loss pattern of `received` and builds the VoIP metrics
    // block (also stored) with the MOS estimates of the codec.
    str build_metrics_block(const str& remote_ssrc, int codec, int packet_ms);
    // The XR packet of the interval, empty when nothing was received; clears
    // the interval (map, LRR) and moves the reported sequence number on.
    str build_xr_packet(const str& remote_ssrc, const str& own_ssrc, const rtimestamp& now);
};

// Big-endian fields of RTCP packets.
void rtcp_put16(str& out, uint32_t value);
void rtcp_put32(str& out, uint32_t value);
// A delay in milliseconds as RTCP's DLSR and DLRR carry it, in 1/65536 s:
// computed in 64 bits, then cut to the field's 32.
uint32_t rtcp_delay_units(uint64_t ms);
uint32_t rtcp_get16(const str& in, int offset);
uint32_t rtcp_get32(const str& in, int offset);
// Four bytes of an SSRC, or four zero bytes when it is not known.
void rtcp_put_ssrc(str& out, const str& ssrc);
