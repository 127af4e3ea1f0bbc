// The RTCP report a call port sends (sender report, its reception block,
// SDES CNAME) read back by an independent reader, and what the port learns
// from the peer's sender reports and XR blocks: LSR and DLSR, the round trip,
// the peer's jitter about us and its VoIP metrics.
#include "tests/media/rtcp_fixture.h"

namespace rtcp_report_test {

const uint32_t peer_ssrc = 0xCAFEF00Du;

// The middle 32 bits of the NTP time of a wall-clock time (RFC 3550 4).
uint32_t ntp_middle(uint64_t ms)
{
    uint64_t seconds = ms / 1000 + 2208988800ull;
    uint64_t fraction = (ms % 1000) * 4294967ull;
    return (uint32_t)(((seconds & 0xFFFF) << 16) | (fraction >> 16));
}

void put32(str& p, uint32_t v)
{
    p.append(str((u8)(v >> 24), (u8)(v >> 16), (u8)(v >> 8), (u8)v));
}

// A sender report of the peer whose NTP middle bits are lsr, with report
// blocks (about, lsr, dlsr, jitter).
struct block_about {
    uint32_t ssrc, lsr, dlsr, jitter;
};
void put_blocks(str& p, const std::vector<block_about>& blocks)
{
    for (const block_about& b : blocks) {
        put32(p, b.ssrc);
        put32(p, 0);
        put32(p, 1234);
        put32(p, b.jitter);
        put32(p, b.lsr);
        put32(p, b.dlsr);
    }
}
str peer_sr(uint32_t middle, const std::vector<block_about>& blocks)
{
    str p;
    p.append(str((u8)(0x80 | blocks.size()), (u8)200, (u8)0, (u8)(6 + 6 * blocks.size())));
    put32(p, peer_ssrc);
    put32(p, middle >> 16);
    put32(p, middle << 16);
    put32(p, 1000);
    put32(p, 50);
    put32(p, 8000);
    put_blocks(p, blocks);
    return p;
}
// A receiver report (RFC 3550 6.4.2) of the peer.
str peer_rr(const std::vector<block_about>& blocks)
{
    str p;
    p.append(str((u8)(0x80 | blocks.size()), (u8)201, (u8)0, (u8)(1 + 6 * blocks.size())));
    put32(p, peer_ssrc);
    put_blocks(p, blocks);
    return p;
}

class rtcp_report : public rtcp_port_test {
protected:
    void SetUp() override
    {
        rtcp_port_test::SetUp();
        port().remote_ssrc = ssrc_bytes(peer_ssrc);
    }
    void receive(const str& packet)
    {
        call_port::receive_rtcp(port(), packet, peer_address(), rtimestamp::now());
    }
};

TEST_F(rtcp_report, first_report_without_rtp_carries_no_block_and_no_xr)
{
    call_port& cp = port();
    cp.remote_ssrc.clear();
    cp.local_party.set(str("<sip:alice@pbx.example.com>"));
    cp.stats.parse_xr_attribute(str("pkt-loss-rle voip-metrics"));
    cp.tx_ts = 123456;
    cp.tx_packets = 7;
    cp.tx_octets = 1120;
    call_port_schedule_rtcp_update(cp);
    auto f = report_fields();
    EXPECT_EQ(f["error"], "");
    EXPECT_EQ(f["packets"], "2");
    EXPECT_EQ(f["p0.pt"], "200");
    EXPECT_EQ(f["p0.count"], "0");
    EXPECT_EQ(f["p0.bytes"], "28");
    EXPECT_EQ(f["p0.ssrc"], "0x11223344");
    EXPECT_EQ(f["p0.ntp_seconds"], std::to_string(rtcp_test_now_ms / 1000 + 2208988800ull));
    EXPECT_EQ(f["p0.ntp_fraction"], std::to_string(250ull * 4294967ull));
    EXPECT_EQ(f["p0.rtp_ts"], "123456");
    EXPECT_EQ(f["p0.packets"], "7");
    EXPECT_EQ(f["p0.octets"], "1120");
    EXPECT_EQ(f["p1.pt"], "202");
    EXPECT_EQ(f["p1.c0.ssrc"], "0x11223344");
    EXPECT_EQ(f["p1.c0.item1"], hex(str("alice@pbx.example.com") + str('\0', 1)));
    EXPECT_TRUE(cp.local_metrics.empty());
    EXPECT_TRUE(timer_is_armed(cp.rtcp_timer));
}

struct cname_case {
    const char* local_party;
    const char* cname;
};

class rtcp_cname : public rtcp_port_test, public ::testing::WithParamInterface<cname_case> {};

TEST_P(rtcp_cname, from_the_local_party)
{
    port().local_party.set(str(GetParam().local_party));
    call_port_schedule_rtcp_update(port());
    EXPECT_EQ(text(port().cname), std::string(GetParam().cname) + std::string(1, '\0'));
    auto f = report_fields();
    EXPECT_EQ(f["p1.c0.item1"], hex(port().cname));
    EXPECT_EQ(std::stoi(f["p1.bytes"]) % 4, 0);
}

INSTANTIATE_TEST_SUITE_P(cases, rtcp_cname,
                         ::testing::Values(cname_case{"<sip:alice@pbx.example.com>", "alice@pbx.example.com"},
                                           cname_case{"<sip:pbx.example.com>", "pbx.example.com"},
                                           cname_case{"", "PBX"}));

TEST_F(rtcp_report, reception_block_counts_underruns_as_losses)
{
    call_port& cp = port();
    cp.rx_packets = 95;
    cp.mix_seq = 5;
    cp.rx_ext_seq = 70000;
    cp.stats.jitter = 160;      // 8 kHz units: 20 ms
    auto f = report_fields();
    EXPECT_EQ(f["p0.count"], "1");
    EXPECT_EQ(f["p0.rb0.ssrc"], "0xCAFEF00D");
    EXPECT_EQ(f["p0.rb0.fraction"], "12");     // 5 x 256 / 100 = 12.8, truncated
    EXPECT_EQ(f["p0.rb0.cumulative"], "5");
    EXPECT_EQ(f["p0.rb0.ext_seq"], "70000");
    EXPECT_EQ(f["p0.rb0.jitter"], "20");
    EXPECT_EQ(f["p0.rb0.lsr"], "0");
    EXPECT_EQ(f["p0.rb0.dlsr"], "0");
}

TEST_F(rtcp_report, sender_report_received_gives_lsr_and_dlsr_of_the_next_report)
{
    // The delay since the peer's report in 1/65536 s; past 32.768 s the
    // product no longer fits 32 bits.
    struct delay_case {
        uint64_t ms;
        const char* dlsr;
    } cases[] = {{1500, "98304"}, {40000, "2621440"}, {100000, "6553600"}, {3600000, "235929600"}};
    for (const delay_case& c : cases) {
        walltime_pin(rtcp_test_now_ms);
        receive(peer_sr(0x12345678u, {}));
        EXPECT_EQ(port().lsr, ssrc_bytes(0x12345678u));
        walltime_pin(rtcp_test_now_ms + c.ms);
        auto f = report_fields();
        EXPECT_EQ(f["p0.rb0.lsr"], std::to_string(0x12345678u)) << c.ms;
        EXPECT_EQ(f["p0.rb0.dlsr"], c.dlsr) << c.ms << " ms";
    }
}

TEST_F(rtcp_report, round_trip_from_the_peers_block_about_us)
{
    uint32_t lsr = ntp_middle(rtcp_test_now_ms - 300);
    uint32_t dlsr = 6554;       // 100 ms
    receive(peer_sr(0x1000u, {{0x99999999u, lsr, dlsr, 77}, {0x11223344u, lsr, dlsr, 42}}));
    int32_t expected = (int32_t)(ntp_middle(rtcp_test_now_ms) - lsr - dlsr);
    EXPECT_NEAR(expected, 13107, 2);    // 200 ms
    EXPECT_EQ(port().stats.round_trip, expected);
    EXPECT_EQ(port().stats.round_trip_samples, 1);
    EXPECT_EQ(port().remote_jitter, 42);
}

TEST_F(rtcp_report, blocks_about_other_sources_and_plain_receiver_reports_give_no_round_trip)
{
    uint32_t lsr = ntp_middle(rtcp_test_now_ms - 300);
    receive(peer_sr(0x1000u, {{0x99999999u, lsr, 0, 77}}));
    receive(peer_rr({{0x11223344u, lsr, 0, 77}}));
    EXPECT_EQ(port().stats.round_trip_samples, 0);
    EXPECT_EQ(port().remote_jitter, 0);
}

TEST_F(rtcp_report, round_trip_average_ignores_samples_of_ten_seconds_or_negative)
{
    rtp_statistics& s = port().stats;
    s.round_trip_sample(655360);
    s.round_trip_sample(-1);
    EXPECT_EQ(s.round_trip_samples, 0);
    s.round_trip_sample(1000);
    s.round_trip_sample(2000);
    EXPECT_EQ(s.round_trip, 1500);
    for (int i = 0; i < 40; i++)
        s.round_trip_sample(3000);
    // Later samples weigh 1/17; truncation keeps the average a little low.
    EXPECT_EQ(s.round_trip_samples, 16);
    EXPECT_GT(s.round_trip, 2900);
    EXPECT_LE(s.round_trip, 3000);
}

// An XR packet of the peer: one block each of the given bytes.
str peer_xr(const std::vector<str>& blocks)
{
    str body;
    for (const str& b : blocks)
        body.append(b);
    str p;
    p.append(str((u8)0x80, (u8)207, (u8)0, (u8)(1 + body.length() / 4)));
    put32(p, peer_ssrc);
    p.append(body);
    return p;
}

TEST_F(rtcp_report, peer_xr_gives_reference_time_dlrr_round_trip_and_metrics)
{
    str rrt = str((u8)4, (u8)0, (u8)0, (u8)2);
    put32(rrt, 0x00000ABCu);
    put32(rrt, 0xDEF01234u);
    uint32_t lrr = ntp_middle(rtcp_test_now_ms - 500);
    str dlrr = str((u8)5, (u8)0, (u8)0, (u8)6);
    put32(dlrr, 0x77777777u);   // about someone else
    put32(dlrr, 1);
    put32(dlrr, 1);
    put32(dlrr, 0x11223344u);
    put32(dlrr, lrr);
    put32(dlrr, 6554);
    str metrics = str((u8)7, (u8)0, (u8)0, (u8)8);
    put32(metrics, 0x11223344u);
    for (int i = 0; i < 28; i++)
        metrics.append((char)i);
    str unknown = str((u8)42, (u8)0, (u8)0, (u8)1);
    put32(unknown, 5);
    receive(peer_xr({rrt, unknown, dlrr, metrics}));
    EXPECT_EQ(port().stats.lrr, str((u8)0x0A, (u8)0xBC, (u8)0xDE, (u8)0xF0));
    EXPECT_EQ(port().stats.round_trip, (int32_t)(ntp_middle(rtcp_test_now_ms) - lrr - 6554));
    EXPECT_EQ(port().remote_metrics, metrics);

    // The next XR answers the reference time with a DLRR block.
    port().stats.parse_xr_attribute(str("stat-summary"));
    port().stats.add_receipt(100, 0, 800);
    walltime_pin(rtcp_test_now_ms + 1000);
    port().stats.lrr_arrival = rtimestamp(rtimestamp::now().ns - 1000000000);
    auto f = report_fields();
    EXPECT_EQ(f["p2.pt"], "207");
    EXPECT_EQ(f["p2.b0.type"], "5");
    EXPECT_EQ(f["p2.b0.ssrc"], "0xCAFEF00D");
    EXPECT_EQ(f["p2.b0.lrr"], std::to_string(0x0ABCDEF0u));
    // One second in 1/65536 s, plus what passed between setting the arrival
    // time and building the report (the clock of arrivals is not pinned).
    long answered_delay = std::stol(f["p2.b0.dlrr"]);
    EXPECT_GE(answered_delay, 65536);
    EXPECT_LT(answered_delay, 65536 + 65536 / 10);
    EXPECT_EQ(f["p2.b1.type"], "6");
    EXPECT_TRUE(port().stats.lrr.empty());
}

// A reference time answered 40 s after it came: the delay passes 32 bits
// when multiplied out, and the block still carries 40 s in 1/65536 s.
TEST_F(rtcp_report, dlrr_of_a_reference_time_answered_after_forty_seconds)
{
    str rrt = str((u8)4, (u8)0, (u8)0, (u8)2);
    put32(rrt, 0x00000ABCu);
    put32(rrt, 0xDEF01234u);
    receive(peer_xr({rrt}));
    port().stats.parse_xr_attribute(str("stat-summary"));
    port().stats.add_receipt(100, 0, 800);
    port().stats.lrr_arrival = rtimestamp(rtimestamp::now().ns - 40000000000LL);
    auto f = report_fields();
    EXPECT_EQ(f["p2.b0.type"], "5");
    long answered_delay = std::stol(f["p2.b0.dlrr"]);
    EXPECT_GE(answered_delay, 2621440);
    EXPECT_LT(answered_delay, 2621440 + 65536) << "at most a second late on a busy machine";
}

TEST_F(rtcp_report, rtcp_from_a_second_address_is_ignored)
{
    receive(peer_sr(0x12345678u, {}));
    ip_adr other(str((u8)127, (u8)0, (u8)0, (u8)1), peer.get_port() + 1);
    call_port::receive_rtcp(port(), peer_sr(0x55555555u, {}), other, rtimestamp::now());
    EXPECT_EQ(port().lsr, ssrc_bytes(0x12345678u));
    EXPECT_EQ(port().rtcp_source, peer_address());
}

TEST_F(rtcp_report, symmetric_rtcp_follows_the_source)
{
    port().symmetric_rtp = true;
    port().rtcp_destination.clear();
    receive(peer_sr(0x12345678u, {}));
    EXPECT_EQ(port().rtcp_destination, peer_address());
    EXPECT_FALSE(port().last_rx.is_zero());
}

TEST_F(rtcp_report, without_a_destination_nothing_is_sent)
{
    port().rtcp_destination.clear();
    call_port_send_rtcp_report(port());
    EXPECT_TRUE(peer_idle());
}

struct bad_case {
    const char* label;
    std::vector<int> bytes;
};

class rtcp_bad_packet : public rtcp_report, public ::testing::WithParamInterface<bad_case> {};

// A sender report of the peer with its SSRC, broken in one way each.
std::vector<int> sr_head(int first, int words)
{
    return {first, 200, 0, words, 0xCA, 0xFE, 0xF0, 0x0D, 0, 0, 0x12, 0x34, 0x56, 0x78, 0, 0};
}

TEST_P(rtcp_bad_packet, is_dropped_without_harm)
{
    str packet;
    for (int b : GetParam().bytes)
        packet.append((char)b);
    receive(packet);
    EXPECT_TRUE(port().lsr.empty());
    EXPECT_EQ(port().stats.round_trip_samples, 0);
    EXPECT_TRUE(port().remote_metrics.empty());
}

INSTANTIATE_TEST_SUITE_P(
    cases, rtcp_bad_packet,
    ::testing::Values(bad_case{"empty", {}}, bad_case{"four_bytes", {0x80, 200, 0, 6}},
                      bad_case{"wrong_version", sr_head(0x40, 3)},
                      bad_case{"length_past_the_datagram", sr_head(0x80, 200)},
                      // Found by the fuzz target: LSR was taken from the 2 bytes there were.
                      bad_case{"sender_report_shorter_than_its_sender_info",
                               {0x81, 200, 0, 2, 0xCA, 0xFE, 0xF0, 0x0D, 0, 0, 0x12, 0x34}},
                      bad_case{"xr_block_past_its_packet",
                               {0x80, 207, 0, 2, 0xCA, 0xFE, 0xF0, 0x0D, 7, 0, 0, 8, 0, 0, 0, 0}},
                      bad_case{"second_packet_past_the_datagram",
                               {0x80, 202, 0, 1, 1, 2, 3, 4, 0x80, 200, 0xFF, 0xFF, 0xCA, 0xFE, 0xF0, 0x0D}}),
    [](const auto& info) { return std::string(info.param.label); });

}
