// AES-128: the S-box and round tables, the FIPS-197 worked examples, and
// random blocks against `openssl enc -aes-128-ecb`.
#include <gtest/gtest.h>

#include <cstring>

#include "runtime/random.h"
#include "security/aes.h"
#include "tool_helpers.h"

using namespace sec_test;

namespace {

str encrypt(const str& key, const str& block)
{
    uint32_t rk[44];
    aes_expand_key(key.bytes(), rk);
    u8 b[16];
    memcpy(b, block.bytes(), 16);
    aes_encrypt_block(b, rk);
    return str(b, 16);
}

TEST(aes_tables, sbox_and_round_table_layout)
{
    aes_init_tables();   // a second run gives the same values
    struct { int x, s; } sbox[] = {{0x00, 0x63}, {0x01, 0x7c}, {0x53, 0xed}, {0xff, 0x16}, {0x10, 0xca}, {0x9a, 0xb8}};
    for (auto& c : sbox)
        EXPECT_EQ(aes_sbox[c.x], c.s) << c.x;
    // aes_te0[x] in memory order: (2s, s, s, 3s); each further table rotated by a byte.
    for (int x : {0x00, 0x01, 0x53, 0xc3}) {
        u8 s = aes_sbox[x];
        u8 s2 = (u8)(s << 1 ^ (s & 0x80 ? 0x1b : 0)), s3 = s2 ^ s;
        u8 bytes[4][4];
        memcpy(bytes[0], &aes_te0[x], 4);
        memcpy(bytes[1], &aes_te1[x], 4);
        memcpy(bytes[2], &aes_te2[x], 4);
        memcpy(bytes[3], &aes_te3[x], 4);
        const u8 expect[4][4] = {{s2, s, s, s3}, {s3, s2, s, s}, {s, s3, s2, s}, {s, s, s3, s2}};
        for (int t = 0; t < 4; t++)
            EXPECT_EQ(memcmp(bytes[t], expect[t], 4), 0) << "table " << t << " x " << x;
    }
}

TEST(aes_block, fips_197_examples)
{
    struct { const char* key; const char* in; const char* out; } cases[] = {
        {"2b7e151628aed2a6abf7158809cf4f3c", "3243f6a8885a308d313198a2e0370734", "3925841d02dc09fbdc118597196a0b32"},
        {"000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff", "69c4e0d86a7b0430d8cdb78070b4c55a"},
    };
    for (auto& c : cases)
        EXPECT_EQ(to_hex(encrypt(hex_bytes(c.key), hex_bytes(c.in))), c.out) << c.key;

    // Key expansion, FIPS-197 appendix A.1: round keys 1 and 10.
    uint32_t rk[44];
    aes_expand_key(hex_bytes("2b7e151628aed2a6abf7158809cf4f3c").bytes(), rk);
    EXPECT_EQ(to_hex(str(&rk[4], 16)), "a0fafe1788542cb123a339392a6c7605");
    EXPECT_EQ(to_hex(str(&rk[40], 16)), "d014f9a8c9ee2589e13f0cc8b6630ca6");
}

TEST(aes_block, equals_openssl_ecb_on_random_keys_and_blocks)
{
    temp_dir dir;
    for (int round = 0; round < 8; round++) {
        str key = random_bytes(16), data = random_bytes(16 * 20);
        write_bytes(dir.file("in"), data);
        str expected = hex_bytes(run("openssl enc -aes-128-ecb -nopad -K " + to_hex(key) + " -in '" +
                                    dir.file("in") + "' | od -An -tx1 -v"));
        ASSERT_EQ(expected.length(), data.length());
        // Both the AES instructions (where the CPU has them) and the table rounds.
        bool saved = aes_hardware;
        for (bool hardware : {saved, false}) {
            aes_hardware = hardware;
            for (int b = 0; b < 20; b++)
                EXPECT_EQ(encrypt(key, data.substr(16 * b, 16)), expected.substr(16 * b, 16))
                    << to_hex(key) << " hardware " << hardware;
        }
        aes_hardware = saved;
    }
}

} // namespace
