// The replay list of received SRTP and SRTCP (RFC 3711 3.3.2): libsrtp2
// protects a stream, we open it; every packet taken once is refused when it
// comes again, late packets within the last 64 are taken once, older ones
// never, each SSRC keeps its own list, a re-offer of the same key keeps the
// lists and a new key starts them afresh.
#include <gtest/gtest.h>

#include <vector>

#include "media/srtp.h"
#include "runtime/random.h"
#include "tests/common/text.h"
#include "tests/media/srtp_peer.h"

using namespace srtp_peer;

namespace srtp_replay_test {

const uint32_t peer_ssrc = 0x5EED0001u;

class srtp_replay : public testing::TestWithParam<suite_case> {};

// One arrival: the packet sent as number sent, and what the receiver makes of it.
struct arrival {
    int sent;
    srtp_result expected;
};

TEST_P(srtp_replay, each_packet_is_taken_once_within_a_window_of_64)
{
    key_pair k(GetParam(), 0x1234ABCDu);
    std::vector<uint16_t> seqs;
    for (uint16_t seq = 1000; seq < 1100; seq++)
        seqs.push_back(seq);
    std::vector<str> plain, wire;
    their_stream(k.their_tx, seqs, peer_ssrc, plain, wire);
    const arrival arrivals[] = {
        {0, srtp_ok},           // 1000
        {0, srtp_replayed},     // the same again
        {2, srtp_ok},           // 1002: 1001 is late
        {1, srtp_ok},           // 1001, late but within the window
        {1, srtp_replayed},
        {2, srtp_replayed},
        {70, srtp_ok},          // 1070: the window now starts at 1007
        {6, srtp_replayed},     // 1006, never taken, but older than the window
        {7, srtp_ok},           // 1007, the oldest the window holds
        {7, srtp_replayed},
        {69, srtp_ok},
        {99, srtp_ok},
        {70, srtp_replayed},
    };
    for (const arrival& a : arrivals) {
        SCOPED_TRACE(testing::Message() << "sequence " << seqs[(size_t)a.sent]);
        str packet = wire[(size_t)a.sent];
        uint32_t ext_seq = 0;
        ASSERT_EQ(srtp_unprotect_rtp(k.rx, packet, ext_seq), a.expected);
        if (a.expected == srtp_ok) {
            EXPECT_EQ(ext_seq, seqs[(size_t)a.sent]);
            EXPECT_EQ(text_of(packet), text_of(plain[(size_t)a.sent]));
        } else {
            EXPECT_EQ(text_of(packet), text_of(wire[(size_t)a.sent])) << "a refused packet stays as it came";
        }
    }
}

// 50 genuine packets, then all 50 again: none of the second round.
TEST_P(srtp_replay, a_recorded_stream_sent_again_is_refused_whole)
{
    key_pair k(GetParam(), 0x1234ABCDu);
    std::vector<uint16_t> seqs;
    for (uint16_t seq = 65500; seq != 14; seq++)     // across the wrap
        seqs.push_back(seq);
    ASSERT_EQ(seqs.size(), 50u);
    std::vector<str> plain, wire;
    their_stream(k.their_tx, seqs, peer_ssrc, plain, wire);
    int taken = 0, replayed = 0;
    for (int round = 0; round < 2; round++)
        for (const str& w : wire) {
            str packet = w;
            uint32_t ext_seq = 0;
            srtp_result r = srtp_unprotect_rtp(k.rx, packet, ext_seq);
            taken += r == srtp_ok;
            replayed += r == srtp_replayed;
        }
    EXPECT_EQ(taken, 50);
    EXPECT_EQ(replayed, 50);
}

// Two streams under one key: each SSRC has its own list, and the context a
// new SSRC is opened with (the same key set again, as the receive path does)
// keeps both; another key starts afresh.
TEST_P(srtp_replay, each_ssrc_keeps_its_list_until_the_key_changes)
{
    key_pair k(GetParam(), 0x1234ABCDu);
    std::vector<str> plain_a, wire_a, plain_b, wire_b;
    their_stream(k.their_tx, {500, 501}, peer_ssrc, plain_a, wire_a);
    their_stream(k.their_tx, {500, 501}, peer_ssrc + 1, plain_b, wire_b);
    auto open = [&](srtp_context& rx, const str& w) {
        str packet = w;
        uint32_t ext_seq = 0;
        return srtp_unprotect_rtp(rx, packet, ext_seq);
    };
    EXPECT_EQ(open(k.rx, wire_a[0]), srtp_ok);
    EXPECT_EQ(open(k.rx, wire_b[0]), srtp_ok) << "the same sequence number of another SSRC";
    k.rx.set_key(k.key.left(srtp_master_key_bytes), k.key.substr(srtp_master_key_bytes, srtp_master_salt_bytes));
    EXPECT_EQ(open(k.rx, wire_a[0]), srtp_replayed);
    EXPECT_EQ(open(k.rx, wire_b[0]), srtp_replayed);
    EXPECT_EQ(open(k.rx, wire_a[1]), srtp_ok);
    EXPECT_EQ(open(k.rx, wire_b[1]), srtp_ok);

    // Another master key: a fresh receive context whose lists are empty
    // (nothing of the old key can open under it anyway).
    srtp_context other = k.rx;
    str new_key = random_bytes(30);
    other.set_key(new_key.left(srtp_master_key_bytes), new_key.substr(srtp_master_key_bytes, srtp_master_salt_bytes));
    for (const srtp_replay_entry& e : other.rtp_replays.entries)
        EXPECT_FALSE(e.used);
}

INSTANTIATE_TEST_SUITE_P(suites, srtp_replay, testing::ValuesIn(all_suites), suite_label);

// SRTCP of the two suites with a tag (the third sends none).
TEST(srtcp_replay, reports_are_taken_once)
{
    for (const suite_case& s : {all_suites[0], all_suites[1]}) {
        SCOPED_TRACE(s.name);
        key_pair k(s, 0x1234ABCDu);
        std::vector<str> wire;
        for (int serial = 1; serial <= 3; serial++) {
            wire.push_back(rtcp_packet(peer_ssrc, serial));
            ASSERT_EQ(k.their_tx.protect_rtcp(wire.back()), srtp_err_status_ok);
        }
        const arrival arrivals[] = {{0, srtp_ok}, {0, srtp_replayed}, {2, srtp_ok}, {1, srtp_ok},
                                    {1, srtp_replayed}, {2, srtp_replayed}};
        for (const arrival& a : arrivals) {
            SCOPED_TRACE(testing::Message() << "report " << a.sent);
            str packet = wire[(size_t)a.sent];
            EXPECT_EQ(srtcp_unprotect(k.rx, packet, str("192.0.2.1:5005")), a.expected);
        }
    }
}

TEST(srtp_replay_count, replays_are_counted_and_logged_at_the_first_10_100_and_1000)
{
    int32_t replays = 0;
    EXPECT_EQ(counts_logged(srtp_count_replay, 1200, "Dropped ", " replayed SRTP packets", replays),
              (std::vector<int>{1, 10, 100, 1000}));
    EXPECT_EQ(replays, 1200);
}

}  // namespace srtp_replay_test
