// SRTP and SRTCP exchanged with libsrtp2 under each suite a port negotiates:
// our protected packets are byte for byte libsrtp2's, it opens ours, and we
// open its; SRTCP with the E bit clear passes unencrypted; plain RTCP on a
// keyed port fails the tag check, and no key material reaches the log.
#include <gtest/gtest.h>

#include "media/srtp.h"
#include "runtime/log.h"
#include "runtime/random.h"
#include "tests/media/srtp_peer.h"
#include "tests/common/text.h"

using namespace srtp_peer;

namespace srtp_exchange_test {

const uint32_t port_ssrc = 0x1234ABCDu;

// Payload lengths around the AES block and a voice frame, and headers with
// CSRCs and an extension, which stay in the clear.
struct rtp_shape {
    int payload;
    int csrcs;
    int extension_words;
};
const rtp_shape shapes[] = {
    {0, 0, 0}, {1, 0, 0}, {15, 0, 0}, {16, 0, 0}, {17, 0, 0}, {160, 0, 0}, {1200, 0, 0}, {160, 2, 0}, {33, 1, 3},
};

class srtp_exchange : public testing::TestWithParam<suite_case> {};

void rtp_both_ways(const suite_case& s, key_pair& k)
{
    uint16_t seq = 30000;
    for (const rtp_shape& shape : shapes) {
        seq++;
        SCOPED_TRACE(testing::Message() << "payload " << shape.payload << " csrcs " << shape.csrcs);
        str plain = rtp_packet(seq, port_ssrc, shape.payload, shape.csrcs, shape.extension_words);
        str ours = plain, theirs = plain;
        ASSERT_EQ(srtp_protect_rtp(k.tx, ours, seq), srtp_ok);
        ASSERT_EQ(k.their_tx.protect(theirs), srtp_err_status_ok);
        EXPECT_EQ(ours.length(), plain.length() + s.tag_bytes);
        EXPECT_EQ(hex_of(ours), hex_of(theirs));

        str opened = ours;
        ASSERT_EQ(k.their_rx.unprotect(opened), srtp_err_status_ok);
        EXPECT_EQ(hex_of(opened), hex_of(plain));

        uint32_t ext_seq = 0;
        ASSERT_EQ(srtp_unprotect_rtp(k.rx, theirs, ext_seq), srtp_ok);
        EXPECT_EQ(hex_of(theirs), hex_of(plain));
        EXPECT_EQ(ext_seq, seq);
    }
}

TEST_P(srtp_exchange, rtp_equals_libsrtp_and_opens_both_ways)
{
    key_pair k(GetParam(), port_ssrc);
    rtp_both_ways(GetParam(), k);
}

void srtcp_both_ways(const suite_case& s, key_pair& k)
{
    int rtcp_tag = s.tag_bytes > 0 ? 10 : 0;

    // The first packet a port sends carries index 0 with the E bit.
    uint32_t index = 0;
    for (int serial = 0; serial < 3; serial++) {
        str plain = rtcp_packet(port_ssrc, serial);
        str ours = plain;
        ASSERT_EQ(srtcp_protect(k.tx, ours, index), srtp_ok);
        EXPECT_EQ(index, (uint32_t)serial + 1);
        ASSERT_EQ(ours.length(), plain.length() + 4 + rtcp_tag);
        EXPECT_EQ(hex_of(ours.substr(plain.length(), 4)), hex_of(ssrc_text(0x80000000u + (uint32_t)serial)));
        str opened = ours;
        ASSERT_EQ(k.their_rx.unprotect_rtcp(opened), srtp_err_status_ok);
        EXPECT_EQ(hex_of(opened), hex_of(plain));
    }

    // libsrtp2 counts from 1: the same index gives the same bytes.
    for (int serial = 0; serial < 3; serial++) {
        str plain = rtcp_packet(port_ssrc, 10 + serial);
        str theirs = plain;
        ASSERT_EQ(k.their_tx.protect_rtcp(theirs), srtp_err_status_ok);
        str ours = plain;
        uint32_t same_index = (uint32_t)serial + 1;
        ASSERT_EQ(srtcp_protect(k.tx, ours, same_index), srtp_ok);
        EXPECT_EQ(hex_of(ours), hex_of(theirs));
        ASSERT_EQ(srtcp_unprotect(k.rx, theirs, str("127.0.0.1:5001")), srtp_ok);
        EXPECT_EQ(hex_of(theirs), hex_of(plain));
    }
}

TEST_P(srtp_exchange, srtcp_equals_libsrtp_and_opens_both_ways)
{
    key_pair k(GetParam(), port_ssrc);
    srtcp_both_ways(GetParam(), k);
}

// A port's send keys are kept without their session keys until a packet goes
// out; the first packet each way derives them and the bytes are the same.
TEST_P(srtp_exchange, deferred_keys_derive_at_the_first_packet)
{
    key_pair rtp(GetParam(), port_ssrc, true);
    for (const srtp_context* c : {&rtp.tx, &rtp.rx}) {
        EXPECT_TRUE(c->keyed);
        EXPECT_TRUE(c->derive_pending);
        EXPECT_TRUE(c->rtp.derived_key.empty());
        EXPECT_TRUE(c->rtcp.derived_auth_key.empty());
    }
    rtp_both_ways(GetParam(), rtp);
    EXPECT_FALSE(rtp.tx.derive_pending);
    EXPECT_FALSE(rtp.rx.derive_pending);

    key_pair rtcp(GetParam(), port_ssrc, true);
    srtcp_both_ways(GetParam(), rtcp);
    EXPECT_FALSE(rtcp.tx.derive_pending);
    EXPECT_FALSE(rtcp.rx.derive_pending);
}

INSTANTIATE_TEST_SUITE_P(suites, srtp_exchange, testing::ValuesIn(all_suites), suite_label);

TEST(srtcp_receive, e_bit_clear_passes_unencrypted_after_the_tag_check)
{
    str key = random_bytes(30);
    srtp_context rx;
    key_context(rx, key, 4, str((u8)0, 4));
    lib_session their_tx(suite::sha1_32, key, true, false);
    str plain = rtcp_packet(port_ssrc, 7);
    str wire = plain;
    ASSERT_EQ(their_tx.protect_rtcp(wire), srtp_err_status_ok);
    // Authenticated only: the report is readable on the wire, E bit clear.
    EXPECT_EQ(hex_of(wire.left(plain.length())), hex_of(plain));
    EXPECT_EQ(wire.at(plain.length()) & 0x80, 0);

    str tampered = wire;
    tampered.set_char(12, (char)(tampered.at(12) ^ 1));
    EXPECT_EQ(srtcp_unprotect(rx, tampered, str("127.0.0.1:5001")), srtp_wrong_mac);

    ASSERT_EQ(srtcp_unprotect(rx, wire, str("127.0.0.1:5001")), srtp_ok);
    EXPECT_EQ(hex_of(wire), hex_of(plain));
}

std::string srtp_log_text()
{
    std::string out;
    log_mutex.lock();
    for (const log_entry& e : log_entries)
        out += text_of(e.text) + "\n";
    log_mutex.unlock();
    return out;
}

TEST(srtcp_receive, plain_rtcp_on_a_keyed_port_fails_the_tag_check_and_logs_tags_only)
{
    log_up = true;
    set_log_level(9);
    set_log_limit(-1);
    set_log_category(2, true);
    log_message(0, 0, str("-- srtcp plain rtcp --"), str::null);
    log_mutex.lock();
    log_entries.clear();
    log_mutex.unlock();

    str key = random_bytes(30);
    srtp_context rx;
    key_context(rx, key, 4, str((u8)0, 4));
    str plain = rtcp_packet(port_ssrc, 1);
    str packet = plain;
    EXPECT_EQ(srtcp_unprotect(rx, packet, str("192.0.2.7:40001")), srtp_wrong_mac);
    EXPECT_EQ(hex_of(packet), hex_of(plain));

    std::string log = srtp_log_text();
    EXPECT_NE(log.find("Discard SRTCP packet from 192.0.2.7:40001 with wrong MAC"), std::string::npos) << log;
    // The received "tag" is the last 10 bytes of the report.
    EXPECT_NE(log.find("SRTP MAC mismatch: "), std::string::npos) << log;
    EXPECT_NE(log.find(" != " + hex_of(plain.right(10))), std::string::npos) << log;
    for (const str& secret : {rx.master_key, rx.master_salt, rx.rtp.derived_key, rx.rtp.derived_auth_key,
                              rx.rtcp.derived_key, rx.rtcp.derived_auth_key, rx.rtcp.derived_salt.left(14)}) {
        EXPECT_EQ(log.find(hex_of(secret)), std::string::npos) << log;
        EXPECT_EQ(log.find(hex_of(secret.left(6))), std::string::npos) << log;
    }
}

} // namespace srtp_exchange_test
