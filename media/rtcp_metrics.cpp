// media/rtcp_metrics.cpp -- the VoIP metrics block (RFC 3611 4.7): the loss
// pattern of the received packets evaluated into bursts and gaps with Gmin 16,
// the round trip and the MOS estimates.
#include "media/quality_report.h"
#include "media/rtcp_statistics.h"

// One packet, received (with its arrival) or lost, into the history; then the
// packet Gmin places back decides whether a burst starts or ends.
static void rtcp_evaluate(rtp_statistics& s, bool received, uint32_t arrival)
{
    const int window = rtcp_gmin + 2;
    s.history = (s.history << 1) | (received ? 1u : 0u);
    for (int i = 0; i + 1 < window; i++)
        s.arrivals[i] = s.arrivals[i + 1];
    s.arrivals[window - 1] = received ? arrival : 0;
    if (received) {
        if (s.first_arrival == 0)
            s.first_arrival = arrival;
        s.last_arrival = arrival;
    }
    s.evaluated++;
    const uint32_t after_mask = (1u << rtcp_gmin) - 1;
    bool decided_lost = ((s.history >> rtcp_gmin) & 1u) == 0;
    bool loss_after = (s.history & after_mask) != after_mask;
    // arrivals[0] is the packet just before the deciding one, arrivals[2] the
    // one just after it.
    if (!s.in_burst && decided_lost && loss_after) {
        s.in_burst = true;
        s.burst_start = s.arrivals[0];
    } else if (s.in_burst && decided_lost && !loss_after) {
        uint32_t end = s.arrivals[2];
        s.burst_ms += (end - s.burst_start) / 8;
        s.burst_start = end;
        s.bursts++;
        s.in_burst = false;
    }
    if (decided_lost) {
        s.lost++;
        if (s.in_burst)
            s.burst_lost++;
        else
            s.gap_lost++;
    }
    if (s.in_burst)
        s.burst_packets++;
    else
        s.gap_packets++;
}

// A run of lost packets. Once the history holds nothing but losses every
// further one only adds to the burst counts, so a long run (a peer jumping
// its sequence numbers) costs no more than a short one.
static void rtcp_evaluate_losses(rtp_statistics& s, int64_t count)
{
    const int64_t explicit_losses = 34;
    for (int64_t i = 0; i < count && i < explicit_losses; i++)
        rtcp_evaluate(s, false, 0);
    if (count <= explicit_losses)
        return;
    uint32_t rest = (uint32_t)(count - explicit_losses);
    s.evaluated += rest;
    s.lost += rest;
    s.burst_lost += rest;
    s.burst_packets += rest;
}

static int32_t rtcp_density(uint32_t part, uint32_t whole)
{
    if (whole == 0)
        return 0;
    uint64_t v = ((uint64_t)part * 256 + whole / 2) / whole;
    return v > 255 ? 255 : (int32_t)v;
}

static int32_t rtcp_clamp16(int64_t v)
{
    return v < 0 ? 0 : (v > 65535 ? 65535 : (int32_t)v);
}

static void rtcp_compute_metrics(rtp_statistics& s)
{
    int64_t burst_total = s.burst_ms;
    int64_t burst_count = s.bursts;
    if (s.in_burst) {
        burst_total += (int64_t)((s.last_arrival - s.burst_start + 4) / 8);
        burst_count++;
    }
    int64_t gaps = (int64_t)s.bursts + 1;
    int64_t gap_total = (int64_t)((s.last_arrival - s.first_arrival + 4) / 8) - burst_total;
    s.gap_ms = rtcp_clamp16(gap_total);
    s.mean_burst_ms = burst_count ? rtcp_clamp16((burst_total + burst_count / 2) / burst_count) : 0;
    s.mean_gap_ms = rtcp_clamp16((gap_total + gaps / 2) / gaps);
    s.loss_rate = rtcp_density(s.lost, s.evaluated);
    s.burst_density = rtcp_density(s.burst_lost, s.burst_packets);
    s.gap_density = rtcp_density(s.gap_lost, s.gap_packets);
}

str rtp_statistics::build_metrics_block(const str& remote_ssrc, int codec, int packet_ms)
{
    for (const auto& [seq, r] : received) {
        if (evaluated > 0 && seq > (int64_t)last_evaluated + 1)
            rtcp_evaluate_losses(*this, (int64_t)seq - last_evaluated - 1);
        if (evaluated > 0 && seq <= last_evaluated)
            continue;
        rtcp_evaluate(*this, true, r.time);
        last_evaluated = seq;
    }
    rtcp_compute_metrics(*this);
    int32_t round_trip_ms = (int32_t)((int64_t)round_trip * 1000 / 65536);
    str b;
    b.append(str((u8)7, (u8)0, (u8)0, (u8)8));
    rtcp_put_ssrc(b, remote_ssrc);
    b.append(str((u8)loss_rate, (u8)0, (u8)burst_density, (u8)gap_density));
    rtcp_put16(b, (uint32_t)mean_burst_ms);
    rtcp_put16(b, (uint32_t)mean_gap_ms);
    rtcp_put16(b, (uint32_t)round_trip_ms);
    rtcp_put16(b, 0);
    b.append(str((u8)127, (u8)127, (u8)127, (u8)rtcp_gmin));
    b.append(str((u8)0, (u8)0, (u8)estimate_mos_lq(codec),
                 (u8)estimate_mos_cq(codec, packet_ms, round_trip_ms, mean_jitter_ms)));
    rtcp_put32(b, 0);
    rtcp_put32(b, 0);
    metrics_block = b;
    return b;
}
