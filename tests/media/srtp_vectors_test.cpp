// The SRTP context against RFC 3711's test vectors (B.2 key stream, B.3 key
// derivation), its counter blocks, and the end of the key stream: a run past
// the 16-bit block counter is refused and the packet left as it was.
#include <gtest/gtest.h>

#include "media/srtp.h"
#include "runtime/random.h"
#include "tests/media/srtp_peer.h"
#include "tests/common/text.h"

using namespace srtp_peer;

namespace srtp_vectors_test {

TEST(srtp_vectors, rfc_3711_b3_session_keys_through_init)
{
    srtp_context ctx;
    ctx.init(key_of("E1F97A0D3E018BE0D64FA32C06DE4139"), key_of("0EC675AD498AFEEBB6960B3AABE6"), str((u8)0, 4));
    EXPECT_TRUE(ctx.keyed);
    EXPECT_EQ(ctx.roll_over, 0u);
    EXPECT_EQ(hex_of(ctx.rtp.derived_key), "c61e7a93744f39ee10734afe3ff7a087");
    EXPECT_EQ(hex_of(ctx.rtp.derived_salt.left(14)), "30cbbc08863d8c85d49db34a9ae1");
    EXPECT_EQ(hex_of(ctx.rtp.derived_auth_key), "cebe321f6ff7716b6fd4ab49af256a156d38baa4");
    // SRTCP keys come from labels 3, 4, 5 of the same master key: all differ.
    EXPECT_NE(hex_of(ctx.rtcp.derived_key), hex_of(ctx.rtp.derived_key));
    EXPECT_NE(hex_of(ctx.rtcp.derived_auth_key), hex_of(ctx.rtp.derived_auth_key));
    EXPECT_NE(hex_of(ctx.rtcp.derived_salt), hex_of(ctx.rtp.derived_salt));
}

// B.2 gives the key stream of session key and salt at SSRC 0, ROC 0, SEQ 0.
TEST(srtp_vectors, rfc_3711_b2_key_stream_through_encrypt_rtp)
{
    srtp_context ctx;
    ctx.init(random_bytes(16), random_bytes(14), str((u8)0, 4));
    str session_salt = key_of("F0F1F2F3F4F5F6F7F8F9FAFBFCFD0000");
    aes_cm_init(ctx.rtp, key_of("2B7E151628AED2A6ABF7158809CF4F3C"), session_salt);
    ctx.rtp.derived_salt = session_salt;
    str data((u8)0, 48);
    ASSERT_TRUE(ctx.encrypt_rtp(data, 0));
    EXPECT_EQ(hex_of(data), "e03ead0935c95e80e166b16dd92b4eb4"
                            "d23513162b02d0f72a43a2fe4a5f97ab"
                            "41e95b3bb0a2e8dd477901e4fca894c0");
    // The receive side writes the same block in two steps.
    str again((u8)0, 48);
    ctx.roll_over = 0;
    ctx.set_rtp_iv(0);
    ASSERT_TRUE(ctx.decrypt_rtp(again, str((u8)0, 4)));
    EXPECT_EQ(hex_of(again), hex_of(data));
}

// The session salt (14 bytes) and two zero bytes, XORed with mix.
std::string salted_block(const str& derived_salt, const u8 mix[16])
{
    str block = derived_salt.left(14);
    block.append(str((u8)0, (u8)0));
    for (int i = 0; i < 16; i++)
        block.set_char(i, (char)(block.at(i) ^ mix[i]));
    return hex_of(block);
}

// RFC 3711 4.1.1: IV = salt XOR (SSRC << 64) XOR (ROC << 32 | SEQ) << 16.
TEST(srtp_vectors, counter_blocks_place_ssrc_rollover_and_index)
{
    srtp_context ctx;
    ctx.init(random_bytes(16), random_bytes(14), str((u8)0, 4));
    ctx.roll_over = 0x01020304u;
    ctx.set_rtp_iv(0xA1B2);
    str empty;
    ASSERT_TRUE(ctx.decrypt_rtp(empty, ssrc_text(0xDEADBEEFu)));
    const u8 mix[16] = {0, 0, 0, 0, 0xDE, 0xAD, 0xBE, 0xEF, 1, 2, 3, 4, 0xA1, 0xB2, 0, 0};
    EXPECT_EQ(hex_of(str(ctx.rtp.counter, 16)), salted_block(ctx.rtp.derived_salt, mix));

    ASSERT_TRUE(ctx.decrypt_rtcp(empty, 0x80000005u, ssrc_text(0x0A0B0C0Du)));
    // The E bit is no part of the index.
    const u8 rtcp_mix[16] = {0, 0, 0, 0, 0x0A, 0x0B, 0x0C, 0x0D, 0, 0, 0, 0, 0, 5, 0, 0};
    EXPECT_EQ(hex_of(str(ctx.rtcp.counter, 16)), salted_block(ctx.rtcp.derived_salt, rtcp_mix));
}

TEST(srtp_key_stream_end, largest_payload_matches_libsrtp_and_one_more_byte_is_refused)
{
    str key = random_bytes(30);
    srtp_context tx, rx;
    key_context(tx, key, 10, ssrc_text(0x77));
    key_context(rx, key, 10, str((u8)0, 4));
    lib_session their_tx(suite::sha1_80, key, true);

    str largest = rtp_packet(9, 0x77, 65535);
    str ours = largest, theirs = largest;
    ASSERT_EQ(srtp_protect_rtp(tx, ours, 9), srtp_ok);
    ASSERT_EQ(their_tx.protect(theirs), srtp_err_status_ok);
    EXPECT_TRUE(ours == theirs);
    uint32_t ext_seq = 0;
    ASSERT_EQ(srtp_unprotect_rtp(rx, ours, ext_seq), srtp_ok);
    EXPECT_TRUE(ours == largest);

    // One byte more would carry the block counter past its 16 bits.
    str too_long = rtp_packet(0x0010, 0x77, 65536);
    str packet = too_long;
    tx.roll_over = 3;
    EXPECT_EQ(srtp_protect_rtp(tx, packet, 0x00040010u), srtp_keystream_end);
    EXPECT_TRUE(packet == too_long);
    EXPECT_EQ(tx.roll_over, 3u);

    // Received with a right tag, it still cannot be decrypted: dropped.
    packet = too_long;
    packet.append(rx.rtp_tag(packet));
    str before = packet;
    rx.roll_over = 0;
    EXPECT_EQ(srtp_unprotect_rtp(rx, packet, ext_seq), srtp_keystream_end);
    EXPECT_TRUE(packet == before);

    uint32_t index = 12;
    str report = rtcp_packet(0x77, 1);
    report.append(str((u8)0, 65536));
    str report_before = report;
    EXPECT_EQ(srtcp_protect(tx, report, index), srtp_keystream_end);
    EXPECT_EQ(index, 12u);
    EXPECT_TRUE(report == report_before);
}

} // namespace srtp_vectors_test
