// The RTCP-XR packet a port sends, read back by the independent reader: which
// blocks the peer's a=rtcp-xr asks for, the run-length coding of losses and
// duplicates with thinning down to the peer's size limit, receipt times, the
// statistics summary and the VoIP metrics of a known loss pattern.
#include "tests/media/rtcp_fixture.h"

namespace rtcp_xr_test {

// first..last without the missing ones.
std::vector<int> seq_range(int first, int last, std::vector<int> missing = {})
{
    std::vector<int> out;
    for (int s = first; s <= last; s++)
        if (std::find(missing.begin(), missing.end(), s) == missing.end())
            out.push_back(s);
    return out;
}

class rtcp_xr : public rtcp_port_test {
protected:
    void SetUp() override
    {
        rtcp_port_test::SetUp();
        port().remote_ssrc = ssrc_bytes(0xCAFEF00Du);
        port().chosen_codec = codec_ulaw;
        port().packet_ms = 20;
    }
    // The peer's attribute as the offer and answer hands it over.
    void peer_asks(const char* value) { call_port_negotiate_rtcp_xr(port(), str(value)); }
    // Packets received at 20-ms spacing, in 8 kHz units.
    void receive_seqs(const std::vector<int>& seqs)
    {
        for (int seq : seqs)
            port().stats.add_receipt(seq, (uint32_t)seq * 160, (uint32_t)seq * 160);
    }
    // The block types of the XR packet (the third packet), in order.
    static std::string xr_types(std::map<std::string, std::string>& f)
    {
        std::string types;
        if (f["p2.pt"] != "207")
            return "none";
        int n = std::stoi(f["p2.blocks"]);
        for (int i = 0; i < n; i++)
            types += (types.empty() ? "" : ",") + f["p2.b" + std::to_string(i) + ".type"];
        return types;
    }
};

struct wish_case {
    const char* label;
    const char* attribute;
    const char* types;      // XR block types sent, "none" for no XR packet
};

class rtcp_xr_wishes : public rtcp_xr, public ::testing::WithParamInterface<wish_case> {};

TEST_P(rtcp_xr_wishes, decide_the_blocks_sent)
{
    peer_asks(GetParam().attribute);
    receive_seqs({10, 11, 12});
    auto f = report_fields();
    EXPECT_EQ(f["error"], "");
    EXPECT_EQ(xr_types(f), GetParam().types);
}

INSTANTIATE_TEST_SUITE_P(
    cases, rtcp_xr_wishes,
    ::testing::Values(wish_case{"nothing", "", "none"}, wish_case{"rtt_only", "rcvr-rtt=all", "none"},
                      wish_case{"unknown_names", "pkt-foo=3 bar", "none"},
                      wish_case{"loss", "pkt-loss-rle", "1"},
                      wish_case{"case_and_blanks", "  PKT-Loss-RLE   rcvr-rtt=all ", "1"},
                      wish_case{"dup_and_times", "pkt-dup-rle=1000 pkt-rcpt-times", "2,3"},
                      wish_case{"summary_and_metrics", "stat-summary=loss,dup,jitt voip-metrics", "6,7"},
                      wish_case{"everything",
                                "pkt-loss-rle pkt-dup-rle pkt-rcpt-times rcvr-rtt=all stat-summary voip-metrics",
                                "1,2,3,6,7"},
                      wish_case{"zero_size_is_not_wanted", "pkt-loss-rle=0 stat-summary", "6"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(rtcp_xr, parse_sets_limits_and_flags)
{
    rtp_statistics& s = port().stats;
    s.parse_xr_attribute(str("pkt-loss-rle pkt-dup-rle=400 pkt-rcpt-times=9999999 stat-summary"));
    EXPECT_EQ(s.loss_rle_limit, 65536);
    EXPECT_EQ(s.dup_rle_limit, 400);
    EXPECT_EQ(s.rcpt_times_limit, 65536);
    EXPECT_TRUE(s.stat_summary);
    EXPECT_FALSE(s.voip_metrics);
    EXPECT_TRUE(s.xr_active);
    s.parse_xr_attribute(str("rcvr-rtt=sender"));
    EXPECT_EQ(s.loss_rle_limit, 0);
    EXPECT_FALSE(s.stat_summary);
    EXPECT_FALSE(s.xr_active);
    s.add_receipt(5, 0, 0);
    EXPECT_TRUE(s.received.empty());    // nothing wanted: nothing kept
}

struct rle_case {
    const char* label;
    std::vector<int> seqs;      // received, the first report after 9
    const char* begin;
    const char* end;
    const char* chunks;
    const char* bits;
};

class rtcp_loss_rle : public rtcp_xr, public ::testing::WithParamInterface<rle_case> {};

TEST_P(rtcp_loss_rle, codes_the_received_pattern)
{
    peer_asks("pkt-loss-rle stat-summary");
    port().stats.add_receipt(9, 0, 0);
    port().stats.build_xr_packet(port().remote_ssrc, port().ssrc, rtimestamp::now());
    receive_seqs(GetParam().seqs);
    auto f = report_fields();
    EXPECT_EQ(f["error"], "");
    EXPECT_EQ(f["p2.b0.type"], "1");
    EXPECT_EQ(f["p2.b0.thinning"], "0");
    EXPECT_EQ(f["p2.b0.begin"], GetParam().begin);
    EXPECT_EQ(f["p2.b0.end"], GetParam().end);
    EXPECT_EQ(f["p2.b0.chunks"], GetParam().chunks);
    EXPECT_EQ(f["p2.b0.bits"], GetParam().bits);
}

INSTANTIATE_TEST_SUITE_P(
    cases, rtcp_loss_rle,
    ::testing::Values(
        rle_case{"one_missing_in_a_vector", {10, 11, 13}, "10", "14", "E800 0000", "1101"},
        rle_case{"twenty_received_one_run", seq_range(10, 29), "10", "30", "4014 0000", "11111111111111111111"},
        rle_case{"three_one_three_vector", {10, 11, 12, 14, 15, 16}, "10", "17", "F700 0000", "1110111"},
        // A run of 15 or more is written before a different bit.
        rle_case{"long_run_then_loss", seq_range(10, 27, {25}), "10", "28", "400F B000", "111111111111111011"},
        // Losses before the first received after the last report.
        rle_case{"leading_loss", {12, 13}, "10", "14", "9800 0000", "0011"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(rtcp_xr, summary_counts_losses_and_duplicates)
{
    peer_asks("pkt-dup-rle stat-summary");
    receive_seqs({10, 11, 11, 13, 14, 14, 14});
    auto f = report_fields();
    EXPECT_EQ(f["p2.b0.type"], "2");
    EXPECT_EQ(f["p2.b0.bits"], "01001");
    EXPECT_EQ(f["p2.b1.type"], "6");
    EXPECT_EQ(f["p2.b1.flags"], "0xE0");
    EXPECT_EQ(f["p2.b1.begin"], "10");
    EXPECT_EQ(f["p2.b1.end"], "15");
    EXPECT_EQ(f["p2.b1.lost"], "1");
    EXPECT_EQ(f["p2.b1.dup"], "2");
}

TEST_F(rtcp_xr, summary_jitter_in_milliseconds)
{
    peer_asks("stat-summary");
    receive_seqs({10});
    rtp_statistics& s = port().stats;
    // Transit differences of 80, 160 and 240 units: 10, 20 and 30 ms.
    s.add_transit(0, 1000);
    s.add_transit(160, 1160 + 80);
    s.add_transit(320, 1240 + 160 + 160);
    s.add_transit(480, 1560 + 160 + 240);
    EXPECT_EQ(s.samples, 3);
    EXPECT_EQ(s.smallest_d, 80);
    EXPECT_EQ(s.largest_d, 240);
    auto f = report_fields();
    EXPECT_EQ(f["p2.b0.min_jitter"], "10");
    EXPECT_EQ(f["p2.b0.max_jitter"], "30");
    EXPECT_EQ(f["p2.b0.mean_jitter"], "20");
    EXPECT_EQ(f["p2.b0.dev_jitter"], "8");      // sqrt(6400 * 2/3) = 65.3 units
    EXPECT_EQ(port().stats.mean_jitter_ms, 20);
}

TEST_F(rtcp_xr, rle_is_thinned_until_it_fits_the_peers_limit)
{
    // Every odd packet lost: no thinning needs seven vector chunks (28 bytes),
    // every second packet (thinning 1) is one run.
    std::vector<int> even;
    for (int s = 10; s < 110; s += 2)
        even.push_back(s);
    peer_asks("pkt-loss-rle=20 stat-summary");
    receive_seqs(even);
    auto f = report_fields();
    EXPECT_EQ(f["p2.b0.type"], "1");
    EXPECT_EQ(f["p2.b0.thinning"], "1");
    EXPECT_EQ(f["p2.b0.chunks"], "4032 0000");  // 50 received
    EXPECT_LT(std::stoi(f["p2.b0.bytes"]), 20);
}

TEST_F(rtcp_xr, block_that_never_fits_is_left_out_and_the_rest_is_sent)
{
    // The smallest blocks: a run-length block of no packets (12 bytes), a
    // receipt-times block of none (8 bytes).
    peer_asks("pkt-loss-rle=12 pkt-rcpt-times=8 stat-summary");
    receive_seqs({10, 11, 13});
    auto f = report_fields();
    EXPECT_EQ(xr_types(f), "6");
}

TEST_F(rtcp_xr, receipt_times_in_groups_of_consecutive_packets)
{
    peer_asks("pkt-rcpt-times");
    receive_seqs({10, 11, 13});
    auto f = report_fields();
    EXPECT_EQ(f["p2.b0.type"], "3");
    // Group 10..12 with two times, group 13..14 with one.
    EXPECT_EQ(f["p2.b0.words"], std::to_string((10u << 16) | 12u) + " 1600 1760 " +
                                    std::to_string((13u << 16) | 14u) + " 2080");
}

TEST_F(rtcp_xr, interval_ends_with_each_report)
{
    peer_asks("pkt-loss-rle");
    receive_seqs({10, 11});
    auto first = report_fields();
    EXPECT_EQ(first["p2.b0.begin"], "10");
    EXPECT_TRUE(port().stats.received.empty());
    auto empty = report_fields();
    EXPECT_EQ(xr_types(empty), "none");
    receive_seqs({14});
    auto next = report_fields();
    EXPECT_EQ(next["p2.b0.begin"], "12");
    EXPECT_EQ(next["p2.b0.bits"], "001");
}

struct metrics_case {
    const char* label;
    std::vector<int> seqs;
    const char* loss_rate;
    const char* burst_density;
    const char* gap_density;
    const char* burst_duration;
    const char* gap_duration;
};

class rtcp_voip_metrics : public rtcp_xr, public ::testing::WithParamInterface<metrics_case> {};

TEST_P(rtcp_voip_metrics, of_a_known_loss_pattern)
{
    peer_asks("voip-metrics");
    receive_seqs(GetParam().seqs);
    auto f = report_fields();
    EXPECT_EQ(f["p2.b0.type"], "7");
    EXPECT_EQ(f["p2.b0.bytes"], "36");
    EXPECT_EQ(f["p2.b0.ssrc"], "0xCAFEF00D");
    EXPECT_EQ(f["p2.b0.loss_rate"], GetParam().loss_rate);
    EXPECT_EQ(f["p2.b0.discard_rate"], "0");
    EXPECT_EQ(f["p2.b0.burst_density"], GetParam().burst_density);
    EXPECT_EQ(f["p2.b0.gap_density"], GetParam().gap_density);
    EXPECT_EQ(f["p2.b0.burst_duration"], GetParam().burst_duration);
    EXPECT_EQ(f["p2.b0.gap_duration"], GetParam().gap_duration);
    EXPECT_EQ(f["p2.b0.signal"], "127");
    EXPECT_EQ(f["p2.b0.noise"], "127");
    EXPECT_EQ(f["p2.b0.rerl"], "127");
    EXPECT_EQ(f["p2.b0.gmin"], "16");
    EXPECT_EQ(f["p2.b0.mos_lq"], "41");
    EXPECT_EQ(f["p2.b0.mos_cq"], "41");
    EXPECT_EQ(port().local_metrics.length(), 36);
}

INSTANTIATE_TEST_SUITE_P(
    cases, rtcp_voip_metrics,
    ::testing::Values(
        // 1..100 at 20 ms: 1980 ms from the first to the last.
        metrics_case{"no_loss", seq_range(1, 100), "0", "0", "0", "0", "1980"},
        // An isolated loss stays in the gap.
        metrics_case{"single_loss", seq_range(1, 100, {50}), "3", "0", "3", "0", "1980"},
        // Three in a row: a burst from packet 49 to packet 53 (80 ms); the
        // third loss is decided after the burst has ended.
        metrics_case{"three_in_a_row", seq_range(1, 100, {50, 51, 52}), "8", "255", "3", "80", "950"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(rtcp_xr, sequence_jump_of_a_peer_costs_no_more_than_a_short_gap)
{
    peer_asks("pkt-loss-rle voip-metrics stat-summary");
    receive_seqs({1, 2, 3});
    port().stats.add_receipt(2000000000, 0, 600);
    auto f = report_fields();
    EXPECT_EQ(f["error"], "");
    EXPECT_EQ(port().stats.evaluated, 2000000000u);
    EXPECT_EQ(port().stats.loss_rate, 255);
}

}
