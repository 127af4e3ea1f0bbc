// media/rtcp_xr.cpp -- the RTCP-XR packet of one report interval (RFC 3611):
// loss and duplicate run-length blocks, receipt times and the DLRR answer,
// each thinned until it fits the size the peer accepts, followed by the
// statistics summary and VoIP metrics blocks built for the report.
#include "media/rtcp_statistics.h"

namespace {

// Codes bits into the 16-bit chunks of a run-length block (RFC 3611 4.1.1):
// run chunks for long runs, bit vectors of 15 bits for mixed stretches.
struct rle_writer {
    str chunks;
    int limit_chunks;           // more than this: the block is too large
    int mode = 0;               // 0 nothing pending, 1 run, 2 bit vector
    int run_bit = 0;
    uint32_t run_count = 0;
    uint32_t vector = 0;
    int vector_bits = 0;

    bool full() const { return chunks.length() / 2 > limit_chunks; }
    void write_run()
    {
        rtcp_put16(chunks, ((uint32_t)run_bit << 14) | run_count);
        mode = 0;
    }
    void write_vector()
    {
        rtcp_put16(chunks, 0x8000u | (vector << (15 - vector_bits)));
        mode = 0;
    }
    void start_run(int bit, uint32_t count)
    {
        mode = 1;
        run_bit = bit;
        run_count = count;
    }
    // count equal bits at once, so a long stretch of losses costs a chunk per
    // 16383 packets and stops as soon as the block is too large.
    void enter(int bit, uint32_t count)
    {
        while (count > 0 && !full()) {
            if (mode == 0) {
                start_run(bit, 0);
            } else if (mode == 1 && bit != run_bit) {
                if (run_count >= 15) {
                    write_run();
                    start_run(bit, 0);
                } else {
                    vector = run_bit ? (1u << run_count) - 1 : 0;
                    vector_bits = (int)run_count;
                    mode = 2;
                }
            }
            if (mode == 2) {
                vector = (vector << 1) | (uint32_t)bit;
                count--;
                if (++vector_bits == 15)
                    write_vector();
                continue;
            }
            uint32_t take = 16383 - run_count;
            if (take > count)
                take = count;
            run_count += take;
            count -= take;
            if (run_count == 16383)
                write_run();
        }
    }
    void finish()
    {
        if (mode == 2)
            write_vector();
        else if (mode == 1)
            write_run();
        if (chunks.length() % 4 != 0)
            rtcp_put16(chunks, 0);
    }
};

bool rtcp_thinned(int32_t seq, int thinning)
{
    return (seq & ((1 << thinning) - 1)) == 0;
}

// The first multiple of 2^thinning above after.
int64_t rtcp_next_multiple(int64_t after, int thinning)
{
    int64_t step = (int64_t)1 << thinning;
    int64_t m = after + 1;
    int64_t r = ((m % step) + step) % step;
    return r ? m + step - r : m;
}

// One run-length block with thinning T, or empty when it reaches limit bytes.
str rtcp_rle_block(const rtp_statistics& s, int type, int thinning, const str& remote_ssrc, int32_t limit)
{
    rle_writer w;
    w.limit_chunks = (limit - 12) / 2;
    int64_t previous = s.last_reported;
    int64_t begin = -1, last = previous;
    int64_t step = (int64_t)1 << thinning;
    for (const auto& [seq, r] : s.received) {
        if (seq <= previous || !rtcp_thinned(seq, thinning))
            continue;
        int64_t first_missing = rtcp_next_multiple(previous, thinning);
        if (begin < 0)
            begin = first_missing;
        if (first_missing < seq)
            w.enter(0, (uint32_t)((seq - first_missing) / step));
        w.enter(type == 1 || r.copies > 1 ? 1 : 0, 1);
        previous = last = seq;
        if (w.full())
            return str::null;
    }
    w.finish();
    if (begin < 0)
        begin = last + 1;   // no packet: an empty range
    str b;
    b.append(str((u8)type, (u8)thinning));
    rtcp_put16(b, (uint32_t)(w.chunks.length() / 4 + 2));
    rtcp_put_ssrc(b, remote_ssrc);
    rtcp_put16(b, (uint32_t)begin);
    rtcp_put16(b, (uint32_t)(last + 1));
    b.append(w.chunks);
    return b.length() < limit ? b : str::null;
}

// One receipt-times block with thinning T, or empty when it reaches limit bytes.
str rtcp_receipt_block(const rtp_statistics& s, int thinning, const str& remote_ssrc, int32_t limit)
{
    str groups, group;
    int64_t step = (int64_t)1 << thinning;
    int64_t group_first = 0, group_last = 0;
    auto close_group = [&]() {
        if (group.empty())
            return;
        rtcp_put16(groups, (uint32_t)group_first);
        rtcp_put16(groups, (uint32_t)(group_last + 1));
        groups.append(group);
        group.clear();
    };
    for (const auto& [seq, r] : s.received) {
        if (seq <= s.last_reported || !rtcp_thinned(seq, thinning))
            continue;
        if (!group.empty() && seq != group_last + step)
            close_group();
        if (group.empty())
            group_first = seq;
        group_last = seq;
        rtcp_put32(group, r.time);
        if (groups.length() + group.length() + 12 >= limit)
            return str::null;
    }
    close_group();
    str b;
    b.append(str((u8)3, (u8)thinning));
    rtcp_put16(b, (uint32_t)(groups.length() / 4 + 1));
    rtcp_put_ssrc(b, remote_ssrc);
    b.append(groups);
    return b.length() < limit ? b : str::null;
}

// The first thinning 0..15 whose block fits; empty when none does.
str rtcp_thinned_block(const rtp_statistics& s, int type, const str& remote_ssrc, int32_t limit)
{
    for (int thinning = 0; thinning <= 15; thinning++) {
        str b = type == 3 ? rtcp_receipt_block(s, thinning, remote_ssrc, limit)
                          : rtcp_rle_block(s, type, thinning, remote_ssrc, limit);
        if (!b.empty())
            return b;
    }
    return str::null;
}

str rtcp_dlrr_block(const rtp_statistics& s, const str& remote_ssrc, const rtimestamp& now)
{
    str b;
    b.append(str((u8)5, (u8)0, (u8)0, (u8)3));
    rtcp_put_ssrc(b, remote_ssrc);
    b.append(s.lrr);
    rtcp_put32(b, rtcp_delay_units((uint64_t)now.ms_since(s.lrr_arrival)));
    return b;
}

} // namespace

str rtp_statistics::build_xr_packet(const str& remote_ssrc, const str& own_ssrc, const rtimestamp& now)
{
    if (received.empty())
        return str::null;
    if (!last_reported_set) {
        last_reported = received.begin()->first - 1;
        last_reported_set = true;
    }
    str blocks;
    if (loss_rle_limit > 0)
        blocks.append(rtcp_thinned_block(*this, 1, remote_ssrc, loss_rle_limit));
    if (dup_rle_limit > 0)
        blocks.append(rtcp_thinned_block(*this, 2, remote_ssrc, dup_rle_limit));
    if (rcpt_times_limit > 0)
        blocks.append(rtcp_thinned_block(*this, 3, remote_ssrc, rcpt_times_limit));
    if (lrr.length() == 4)
        blocks.append(rtcp_dlrr_block(*this, remote_ssrc, now));
    if (stat_summary)
        blocks.append(summary_block);
    if (voip_metrics)
        blocks.append(metrics_block);
    last_reported = received.rbegin()->first;
    received.clear();
    lrr.clear();
    lrr_arrival = rtimestamp();
    str packet;
    packet.append(str((u8)0x80, (u8)207));
    rtcp_put16(packet, (uint32_t)((blocks.length() + 8) / 4 - 1));
    rtcp_put_ssrc(packet, own_ssrc);
    packet.append(blocks);
    return packet;
}
