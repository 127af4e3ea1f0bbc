// The rollover counter of received SRTP, found by the fixed list of guesses
// (estimated from the sequence numbers when there is no tag): a stream of
// libsrtp2 that wraps its sequence number, a late packet from before the wrap, a restarted stream with a new SSRC, a flipped bit that no
// guess accepts, and the count of dropped packets in the log.
#include <gtest/gtest.h>

#include "media/srtp.h"
#include "runtime/log.h"
#include "runtime/random.h"
#include "tests/media/srtp_peer.h"
#include "tests/common/text.h"

using namespace srtp_peer;

namespace srtp_rollover_test {

const uint32_t peer_ssrc = 0x5EED0001u;

class srtp_rollover : public testing::TestWithParam<suite_case> {};

// Both sides start 5 536 packets before the sequence numbers wrap (index
// 60 000, roll-over 0): the packets before those take the same path and
// only cost time, most of the suite's under the sanitizers.
TEST_P(srtp_rollover, ten_thousand_packets_cross_the_sequence_wrap_both_ways)
{
    const suite_case& s = GetParam();
    key_pair k(s, peer_ssrc);
    srtp_context& tx = k.tx;
    srtp_context& rx = k.rx;
    int failures = 0;
    for (uint32_t i = 60000; i < 70000 && failures < 5; i++) {
        str plain = rtp_packet((uint16_t)i, peer_ssrc, 20);
        str theirs = plain;
        ASSERT_EQ(k.their_tx.protect(theirs), srtp_err_status_ok);
        uint32_t ext_seq = 0;
        if (srtp_unprotect_rtp(rx, theirs, ext_seq) != srtp_ok || ext_seq != i || theirs != plain) {
            ADD_FAILURE() << "their packet " << i << " not opened as sent";
            failures++;
        }
        str ours = plain;
        ASSERT_EQ(srtp_protect_rtp(tx, ours, i), srtp_ok);
        if (k.their_rx.unprotect(ours) != srtp_err_status_ok || ours != plain) {
            ADD_FAILURE() << "our packet " << i << " not opened by libsrtp2";
            failures++;
        }
    }
    EXPECT_EQ(rx.roll_over, 1u);
    EXPECT_EQ(tx.roll_over, 1u);
}

INSTANTIATE_TEST_SUITE_P(suites, srtp_rollover, testing::ValuesIn(all_suites), suite_label);

// libsrtp2 protects the sequence numbers in order; we receive them as given.
struct arrival {
    int sent;                   // position in the sent list
    uint32_t tagged_roll_over;  // ours after the packet: the guess that matched
    uint32_t null_roll_over;    // without a tag: the estimate, which a late packet leaves
    uint32_t ext_seq;
};

TEST(srtp_rollover_guess, late_packet_from_before_the_wrap_matches_minus_one)
{
    for (const suite_case& s : {all_suites[1], all_suites[2]}) {
        SCOPED_TRACE(s.name);
        key_pair k(s, peer_ssrc);
        srtp_context& rx = k.rx;
        lib_session& their_tx = k.their_tx;
        // Both sides at rollover counter 4, so that - 1 is no restart at 0.
        rx.roll_over = 4;
        str first = rtp_packet(65532, peer_ssrc, 160);
        ASSERT_EQ(their_tx.protect(first), srtp_err_status_ok);
        ASSERT_EQ(their_tx.set_roll_over(peer_ssrc, 4), srtp_err_status_ok);
        std::vector<str> plain, wire;
        their_stream(their_tx, {65533, 65534, 65535, 0, 1}, peer_ssrc, plain, wire);
        const arrival arrivals[] = {
            {0, 4, 4, 4 * 65536 + 65533},
            {1, 4, 4, 4 * 65536 + 65534},
            {3, 5, 5, 5 * 65536 + 0},      // the wrap: + 1
            {2, 4, 5, 4 * 65536 + 65535},  // late, from before the wrap: - 1
            {4, 5, 5, 5 * 65536 + 1},      // + 1 again
        };
        for (const arrival& a : arrivals) {
            SCOPED_TRACE(testing::Message() << "sent as packet " << a.sent);
            str packet = wire[(size_t)a.sent];
            uint32_t ext_seq = 0;
            ASSERT_EQ(srtp_unprotect_rtp(rx, packet, ext_seq), srtp_ok);
            EXPECT_EQ(rx.roll_over, s.tag_bytes > 0 ? a.tagged_roll_over : a.null_roll_over);
            EXPECT_EQ(ext_seq, a.ext_seq);
            EXPECT_EQ(text_of(packet), text_of(plain[(size_t)a.sent]));
        }
    }
}

// The peer restarts with a new SSRC at rollover counter 0 while ours had
// counted up to 7: re-initialised (as the receive path does on an SSRC
// change) the first guess matches; even without it the last guess, 0, does.
TEST(srtp_rollover_guess, new_ssrc_restarts_the_guesses_at_zero)
{
    for (bool reinitialised : {true, false}) {
        SCOPED_TRACE(reinitialised ? "re-initialised" : "counter left at 7");
        str key = random_bytes(30);
        srtp_context rx;
        key_context(rx, key, 10, str((u8)0, 4));
        rx.roll_over = 7;
        if (reinitialised) {
            rx.init(rx.master_key, rx.master_salt, str((u8)0, 4));
            EXPECT_EQ(rx.roll_over, 0u);
        }
        lib_session their_tx(suite::sha1_80, key, true);
        std::vector<str> plain, wire;
        their_stream(their_tx, {4000, 4001}, peer_ssrc + 1, plain, wire);
        for (size_t i = 0; i < wire.size(); i++) {
            uint32_t ext_seq = 0;
            ASSERT_EQ(srtp_unprotect_rtp(rx, wire[i], ext_seq), srtp_ok);
            EXPECT_EQ(rx.roll_over, 0u);
            EXPECT_EQ(ext_seq, 4000 + i);
            EXPECT_EQ(text_of(wire[i]), text_of(plain[i]));
        }
    }
}

TEST(srtp_rollover_guess, tag_4_packet_of_12_160_4_bytes_yields_160_bytes_of_payload)
{
    str key = random_bytes(30);
    srtp_context rx;
    key_context(rx, key, 4, str((u8)0, 4));
    lib_session their_tx(suite::sha1_32, key, true);
    str plain = rtp_packet(100, peer_ssrc, 160);
    str packet = plain;
    ASSERT_EQ(their_tx.protect(packet), srtp_err_status_ok);
    ASSERT_EQ(packet.length(), 12 + 160 + 4);
    uint32_t ext_seq = 0;
    ASSERT_EQ(srtp_unprotect_rtp(rx, packet, ext_seq), srtp_ok);
    EXPECT_EQ(packet.length() - 12, 160);
    EXPECT_EQ(text_of(packet.substr(12)), text_of(plain.substr(12)));
}

// Every single flipped bit (header, payload or tag) is refused under all six
// guesses; the packet and the rollover counter stay as they were.
TEST(srtp_rollover_guess, one_flipped_bit_is_refused_under_every_guess)
{
    for (const suite_case& s : {all_suites[0], all_suites[1]}) {
        SCOPED_TRACE(s.name);
        key_pair k(s, peer_ssrc);
        srtp_context& rx = k.rx;
        rx.roll_over = 5;
        str wire = rtp_packet(200, peer_ssrc, 160);
        ASSERT_EQ(k.their_tx.protect(wire), srtp_err_status_ok);
        int accepted = 0;
        for (int bit = 0; bit < wire.length() * 8; bit++) {
            str packet = wire;
            packet.set_char(bit / 8, (char)(packet.at(bit / 8) ^ (1 << (bit % 8))));
            str before = packet;
            uint32_t ext_seq = 0;
            // A flipped CC or X bit may leave no room for the header: refused too.
            if (srtp_unprotect_rtp(rx, packet, ext_seq) == srtp_ok || packet != before || rx.roll_over != 5)
                accepted++;
        }
        EXPECT_EQ(accepted, 0);
        str tag = wire.right(s.tag_bytes);
        str body = wire.left(wire.length() - s.tag_bytes);
        body.set_char(20, (char)(body.at(20) ^ 0x10));
        for (uint32_t guess : {5u, 6u, 4u, 7u, 8u, 0u})
            EXPECT_FALSE(rx.check_rtp_tag(tag, body, guess)) << guess;
        // Unflipped, the counter of the packet (0) is the one that matches.
        EXPECT_TRUE(rx.check_rtp_tag(tag, wire.left(wire.length() - s.tag_bytes), 0));
        uint32_t ext_seq = 0;
        str packet = wire;
        EXPECT_EQ(srtp_unprotect_rtp(rx, packet, ext_seq), srtp_ok);
        EXPECT_EQ(rx.roll_over, 0u);
    }
}

TEST(srtp_rollover_guess, dropped_packets_are_logged_at_10_100_and_1000)
{
    int32_t drops = 0;
    EXPECT_EQ(counts_logged(srtp_count_drop, 1200, "Dropped ", " SRTP packets with wrong MAC", drops),
              (std::vector<int>{10, 100, 1000}));
    EXPECT_EQ(drops, 1200);
}

} // namespace srtp_rollover_test
