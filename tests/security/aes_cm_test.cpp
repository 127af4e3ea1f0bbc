// AES counter mode: keystream against `openssl enc -aes-128-ctr` and RFC 3711
// B.2, the RFC 3711 B.3 key derivation, SRTCP labels against openssl, the
// block counter across calls and the counter limit.
#include <gtest/gtest.h>

#include <cstring>

#include "runtime/random.h"
#include "security/aes.h"
#include "security/aes_cm.h"
#include "tool_helpers.h"

using namespace sec_test;

namespace {

// openssl's CTR keystream over n bytes from a 16-byte initial counter block.
str openssl_ctr(const temp_dir& dir, const str& key, const str& iv, const str& data)
{
    write_bytes(dir.file("in"), data);
    str out = hex_bytes(run("openssl enc -aes-128-ctr -K " + to_hex(key) + " -iv " + to_hex(iv) + " -in '" +
                           dir.file("in") + "' | od -An -tx1 -v"));
    EXPECT_EQ(out.length(), data.length());
    return out;
}

int block_counter(const aes_cm_context& ctx)
{
    return ctx.counter[14] << 8 | ctx.counter[15];
}

TEST(aes_cm_keystream, rfc_3711_b2_keystream)
{
    aes_cm_context ctx;
    aes_cm_init(ctx, hex_bytes("2B7E151628AED2A6ABF7158809CF4F3C"), hex_bytes("F0F1F2F3F4F5F6F7F8F9FAFBFCFD0000"));
    str data((u8)0, 48);
    ASSERT_TRUE(aes_cm_crypt(ctx, data, 48));
    EXPECT_EQ(to_hex(data), "e03ead0935c95e80e166b16dd92b4eb4"
                            "d23513162b02d0f72a43a2fe4a5f97ab"
                            "41e95b3bb0a2e8dd477901e4fca894c0");
}

TEST(aes_cm_keystream, equals_openssl_ctr_for_random_keys_counters_and_lengths)
{
    temp_dir dir;
    const int lengths[] = {1, 15, 16, 17, 160, 172, 1000, 4000};
    for (int len : lengths) {
        str key = random_bytes(16), salt = random_bytes(16);
        aes_cm_context ctx;
        aes_cm_init(ctx, key, salt);
        // The caller's IV: bytes 4..13 vary per packet, 14 and 15 start at zero.
        str iv = salt.left(14) + str((u8)0, 2);
        str data = random_bytes(len);
        str expected = openssl_ctr(dir, key, iv, data);
        // aes_cm_crypt must detach, not write through a shared copy. The copy
        // is compared with the plain bytes, not with the result: one key
        // stream byte in 256 is zero, so a 1-byte result may equal its input.
        str shared = data;
        std::string plain(data.data(), (size_t)len);
        ASSERT_TRUE(aes_cm_crypt(ctx, data, len));
        EXPECT_EQ(data, expected) << len;
        EXPECT_EQ(std::string(shared.data(), (size_t)shared.length()), plain) << len;
        EXPECT_EQ(block_counter(ctx), (len + 15) / 16);
    }
}

TEST(aes_cm_keystream, each_call_starts_a_fresh_block)
{
    str key = random_bytes(16), salt = random_bytes(14);
    aes_cm_context ctx;
    aes_cm_init(ctx, key, salt);
    str stream((u8)0, 48);
    aes_cm_context whole = ctx;
    ASSERT_TRUE(aes_cm_crypt(whole, stream, 48));

    str first((u8)0, 17), second((u8)0, 1);
    ASSERT_TRUE(aes_cm_crypt(ctx, first, 17));
    EXPECT_EQ(block_counter(ctx), 2);            // two blocks for 17 bytes
    EXPECT_EQ(first, stream.left(17));
    ASSERT_TRUE(aes_cm_crypt(ctx, second, 1));
    EXPECT_EQ(second, stream.substr(32, 1));     // the third block, not byte 17
    EXPECT_EQ(block_counter(ctx), 3);
}

TEST(aes_cm_keystream, counter_limit_refuses_and_leaves_data_unchanged)
{
    struct { int counter, length; bool runs; } cases[] = {
        {65535 - 9, 10, false}, {65535 - 9, 9, true}, {0, 65535, true}, {0, 65536, false},
        {65535, 1, false}, {65534, 1, true}, {100, 0, true},
    };
    for (auto& c : cases) {
        aes_cm_context ctx;
        aes_cm_init(ctx, random_bytes(16), random_bytes(14));
        ctx.counter[14] = (u8)(c.counter >> 8);
        ctx.counter[15] = (u8)c.counter;
        str data = random_bytes(c.length);
        str before(data.data(), data.length());
        EXPECT_EQ(aes_cm_crypt(ctx, data, c.length), c.runs) << c.counter << " + " << c.length;
        if (c.runs && c.length > 0) {
            // A single byte of keystream is zero one time in 256: only
            // longer data must visibly change.
            if (c.length >= 8) {
                EXPECT_NE(data, before);
            }
            EXPECT_EQ(block_counter(ctx), c.counter + (c.length + 15) / 16);
        } else {
            EXPECT_EQ(data, before);
            EXPECT_EQ(block_counter(ctx), c.counter);
        }
    }
    // A length beyond the data is cut to the data.
    aes_cm_context ctx;
    aes_cm_init(ctx, random_bytes(16), random_bytes(14));
    str data = random_bytes(5);
    EXPECT_TRUE(aes_cm_crypt(ctx, data, 50));
    EXPECT_EQ(data.length(), 5);
    EXPECT_EQ(block_counter(ctx), 1);
}

TEST(aes_cm_keys, rfc_3711_b3_session_keys)
{
    aes_cm_context ctx;
    str master_key = hex_bytes("E1F97A0D3E018BE0D64FA32C06DE4139");
    str master_salt = hex_bytes("0EC675AD498AFEEBB6960B3AABE6");
    aes_cm_init(ctx, master_key, master_salt);
    srtp_derive_keys(ctx, master_salt);
    EXPECT_EQ(to_hex(ctx.derived_key), "c61e7a93744f39ee10734afe3ff7a087");
    EXPECT_EQ(to_hex(ctx.derived_salt.left(14)), "30cbbc08863d8c85d49db34a9ae1");
    EXPECT_EQ(to_hex(ctx.derived_auth_key), "cebe321f6ff7716b6fd4ab49af256a156d38baa4");
    // The context now runs on the session key and salt.
    EXPECT_EQ(ctx.key, ctx.derived_key);
    EXPECT_EQ(ctx.salt, ctx.derived_salt);
    EXPECT_EQ(to_hex(str(ctx.counter, 16)), to_hex(ctx.derived_salt.left(14)) + "0000");
}

TEST(aes_cm_keys, srtp_and_srtcp_labels_against_openssl)
{
    temp_dir dir;
    struct { bool srtcp; int key_label, salt_label, auth_label; } cases[] = {{false, 0, 2, 1}, {true, 3, 5, 4}};
    for (auto& c : cases) {
        str master_key = random_bytes(16), master_salt = random_bytes(14);
        aes_cm_context ctx;
        aes_cm_init(ctx, master_key, master_salt);
        if (c.srtcp)
            srtcp_derive_keys(ctx, master_salt);
        else
            srtp_derive_keys(ctx, master_salt);
        auto derive = [&](int label, int length) {
            str iv = master_salt + str((u8)0, 2);
            iv.set_char(7, (char)(master_salt.at(7) ^ label));
            return openssl_ctr(dir, master_key, iv, str((u8)0, length));
        };
        EXPECT_EQ(ctx.derived_key, derive(c.key_label, 16)) << c.srtcp;
        EXPECT_EQ(ctx.derived_salt, derive(c.salt_label, 16)) << c.srtcp;
        EXPECT_EQ(ctx.derived_auth_key, derive(c.auth_label, 20)) << c.srtcp;
    }
}

} // namespace

// The AES instructions (four blocks at a time) and the table rounds give the
// same bytes and leave the same counter, at every length around the block
// and four-block edges.
TEST(aes_cm_keystream, hardware_and_table_rounds_agree)
{
    if (!aes_hardware)
        GTEST_SKIP() << "no AES instructions on this CPU";
    const int lengths[] = {1, 15, 16, 17, 47, 48, 63, 64, 65, 80, 160, 172, 1000};
    for (int len : lengths) {
        aes_cm_context fast;
        aes_cm_init(fast, random_bytes(16), random_bytes(14));
        fast.counter[14] = 0x12;
        fast.counter[15] = 0xFE;   // the carry into byte 14 falls inside the call
        aes_cm_context slow = fast;
        str data = random_bytes(len);
        str a = data, b = data;
        ASSERT_TRUE(aes_cm_crypt(fast, a, len));
        aes_hardware = false;
        ASSERT_TRUE(aes_cm_crypt(slow, b, len));
        aes_hardware = true;
        EXPECT_EQ(a, b) << len;
        EXPECT_EQ(block_counter(fast), block_counter(slow)) << len;
    }
}
