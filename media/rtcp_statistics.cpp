// media/rtcp_statistics.cpp -- the port's reception statistics: the peer's
// XR wishes, transit jitter, round trip, and the statistics summary and VoIP
// metrics blocks (RFC 3611 4.6, 4.7) built from them.
#include "media/rtcp_statistics.h"

#include "media/quality_report.h"

// Turns what the receive path feeds in per packet into the numbers RTCP reports carry. Transit
// differences and received sequence numbers accumulate in the port's record, and
// build_summary_block condenses them into one block. The mean jitter it stores is read by
// build_metrics_block, which call_port_send_rtcp_report runs first, so those metrics use the mean
// of the preceding summary. The put and get helpers are the shared big-endian encoding for reports
// sent and received.
void rtcp_put16(str& out, uint32_t value)
{
    out.append(str((u8)(value >> 8), (u8)value));
}

void rtcp_put32(str& out, uint32_t value)
{
    out.append(str((u8)(value >> 24), (u8)(value >> 16), (u8)(value >> 8), (u8)value));
}

uint32_t rtcp_delay_units(uint64_t ms)
{
    // For example, 1500 ms gives 98304, which is 1.5 times 65536.
    return (uint32_t)(ms * 65536u / 1000u);
}

uint32_t rtcp_get16(const str& in, int offset)
{
    return ((uint32_t)in.at(offset) << 8) | (uint32_t)in.at(offset + 1);
}

uint32_t rtcp_get32(const str& in, int offset)
{
    return (rtcp_get16(in, offset) << 16) | rtcp_get16(in, offset + 2);
}

void rtcp_put_ssrc(str& out, const str& ssrc)
{
    if (ssrc.length() == 4)
        out.append(ssrc);
    else
        rtcp_put32(out, 0);
}

void rtp_statistics::reset()
{
    // The assignment below wipes the whole record, so the two wishes are held aside. xr_active
    // still falls to false, so add_receipt records nothing until the attribute is parsed again.
    bool summary = stat_summary, metrics = voip_metrics;
    *this = rtp_statistics();
    stat_summary = summary;
    voip_metrics = metrics;
}

// One blank-separated piece of the attribute: a block name, "=" and its size
// or option words.
static void rtcp_take_xr_piece(rtp_statistics& s, const str& piece)
{
    str name = piece.field(0, '=');
    int32_t size = piece.contains('=') ? piece.field(1, '=').to_int() : rtcp_xr_no_limit;
    // A block never grows past what one datagram carries, whatever is asked.
    if (size > rtcp_xr_no_limit)
        size = rtcp_xr_no_limit;
    if (name.equals_nocase("pkt-loss-rle"))
        s.loss_rle_limit = size;
    else if (name.equals_nocase("pkt-dup-rle"))
        s.dup_rle_limit = size;
    else if (name.equals_nocase("pkt-rcpt-times"))
        s.rcpt_times_limit = size;
    else if (name.equals_nocase("stat-summary"))
        s.stat_summary = true;
    else if (name.equals_nocase("voip-metrics"))
        s.voip_metrics = true;
    // "rcvr-rtt" is accepted without effect: the DLRR answer follows the
    // peer's own reference time blocks, whatever it announced.
}

void rtp_statistics::parse_xr_attribute(const str& value)
{
    // Wishes are replaced, not merged: an empty value turns every block off.
    loss_rle_limit = dup_rle_limit = rcpt_times_limit = 0;
    stat_summary = voip_metrics = false;
    int n = value.length();
    for (int start = 0; start < n;) {
        int stop = start;
        while (stop < n && value.at(stop) != ' ' && value.at(stop) != '\t')
            stop++;
        // Consecutive blanks give an empty piece, which is skipped.
        if (stop > start)
            rtcp_take_xr_piece(*this, value.substr(start, stop - start));
        start = stop + 1;
    }
    // A block named with size 0 counts as not wanted, and "rcvr-rtt" alone leaves this false.
    xr_active = loss_rle_limit > 0 || dup_rle_limit > 0 || rcpt_times_limit > 0 || stat_summary || voip_metrics;
}

void rtp_statistics::add_transit(uint32_t timestamp, uint32_t arrival)
{
    if (has_previous) {
        // Unsigned differences survive a wrap of either clock. Timestamps 160 apart with arrivals
        // 200 apart give -40, so a magnitude of 40.
        int32_t d = (int32_t)((timestamp - previous_timestamp) + (previous_arrival - arrival));
        // A jump of half the clock gives the most negative d, whose magnitude
        // does not fit: it counts as the largest that does.
        uint32_t size = d < 0 ? 0u - (uint32_t)d : (uint32_t)d;
        int32_t magnitude = size > (uint32_t)INT32_MAX ? INT32_MAX : (int32_t)size;
        // smallest_d starts at 0, so without the test for the first sample it could never rise
        // above that.
        if (samples == 0 || magnitude < smallest_d)
            smallest_d = magnitude;
        if (magnitude > largest_d)
            largest_d = magnitude;
        sum_d += (uint64_t)(uint32_t)magnitude;
        sum_d_squared += (uint64_t)(uint32_t)magnitude * (uint64_t)(uint32_t)magnitude;
        samples++;
        // Integer division: a difference below 16 leaves the jitter as it is, while a first
        // magnitude of 40 moves it from 0 to 2.
        jitter += (magnitude - jitter) / 16;
    }
    has_previous = true;
    previous_timestamp = timestamp;
    previous_arrival = arrival;
}

void rtp_statistics::add_receipt(int32_t ext_seq, uint32_t timestamp, uint32_t time)
{
    if (!xr_active)
        return;
    rtcp_receipt& r = received[ext_seq];
    // The map lookup creates a missing entry with zero copies, so only the first copy sets the
    // times; duplicates just raise the count.
    if (r.copies++ == 0) {
        r.timestamp = timestamp;
        r.time = time;
    }
}

void rtp_statistics::round_trip_sample(int32_t r)
{
    if (r < 0 || r >= 655360)
        return;
    // A plain mean until the count stops at 16; from then on each new sample weighs 1/17, so the
    // average keeps following changes.
    round_trip = (int32_t)(((int64_t)round_trip_samples * round_trip + r) / (round_trip_samples + 1));
    if (round_trip_samples < 16)
        round_trip_samples++;
}

static uint64_t rtcp_isqrt(uint64_t v)
{
    // Finds the root bit by bit, rounded down: 10 gives 3.
    uint64_t r = 0;
    for (uint64_t bit = (uint64_t)1 << 62; bit; bit >>= 2) {
        if (v >= r + bit) {
            v -= r + bit;
            r = (r >> 1) + bit;
        } else {
            r >>= 1;
        }
    }
    return r;
}

static uint32_t rtcp_ms_of(int64_t units)
{
    // Adding 4 rounds to the nearest millisecond: 44 units become 6.
    return (uint32_t)((units + 4) / 8);
}

str rtp_statistics::build_summary_block(const str& remote_ssrc)
{
    uint32_t begin = 0, end = 0, missing = 0, doubled = 0;
    if (!received.empty()) {
        // Starting from the last reported number also counts losses between two reports. With 100
        // reported and 102, 103 and 106 received, missing is 1 + 2 = 3. Without an earlier report
        // the first packet opens no gap.
        int64_t previous = last_reported_set ? last_reported : (int64_t)received.begin()->first - 1;
        begin = (uint32_t)received.begin()->first;
        end = (uint32_t)received.rbegin()->first + 1;
        for (const auto& [seq, r] : received) {
            if (seq > previous + 1)
                missing += (uint32_t)(seq - previous - 1);
            if (seq > previous)
                previous = seq;
            if (r.copies > 1)
                doubled++;
        }
    }
    uint64_t mean = 0, deviation = 0;
    if (samples > 0) {
        uint64_t n = (uint64_t)samples;
        mean = (sum_d + n / 2) / n;
        uint64_t square = (sum_d_squared + n / 2) / n;
        // Rounding can push the squared mean above the mean square, and the unsigned subtraction
        // would wrap. Magnitudes 1 and 2 give mean 2 and square 3, hence deviation 0.
        deviation = square > mean * mean ? rtcp_isqrt(square - mean * mean) : 0;
    }
    mean_jitter_ms = (int32_t)rtcp_ms_of((int64_t)mean);
    str b;
    // The last byte is the block length in 32-bit words minus one: 40 bytes are 10 words, so 9. It
    // must change with the fields below.
    b.append(str((u8)6, (u8)0xE0, (u8)0, (u8)9));
    rtcp_put_ssrc(b, remote_ssrc);
    rtcp_put16(b, begin);
    rtcp_put16(b, end);
    rtcp_put32(b, missing);
    rtcp_put32(b, doubled);
    rtcp_put32(b, rtcp_ms_of(smallest_d));
    rtcp_put32(b, rtcp_ms_of(largest_d));
    rtcp_put32(b, (uint32_t)mean_jitter_ms);
    rtcp_put32(b, rtcp_ms_of((int64_t)deviation));
    rtcp_put32(b, 0);
    summary_block = b;
    return b;
}
