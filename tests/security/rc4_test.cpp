// RC4: published vectors, random keys against `openssl enc -rc4`, and the
// keystream carrying over between calls.
#include <gtest/gtest.h>

#include "runtime/random.h"
#include "security/rc4.h"
#include "tool_helpers.h"

using namespace sec_test;

namespace rc4_test {

TEST(rc4, published_vectors)
{
    struct { str key; str plain; const char* cipher; } cases[] = {
        {str("Key"), str("Plaintext"), "bbf316e8d940af0ad3"},
        {str("Wiki"), str("pedia"), "1021bf0420"},
        {str("Secret"), str("Attack at dawn"), "45a01f645fc35b383552544b9bf5"},
        // RFC 6229, 40-bit key 0102030405, keystream offsets 0 and 16.
        {hex_bytes("0102030405"), str((u8)0, 32), "b2396305f03dc027ccc3524a0a1118a86982944f18fc82d589c403a47a0d0919"},
    };
    for (auto& c : cases) {
        rc4_state s;
        rc4_init(s, c.key);
        EXPECT_EQ(to_hex(rc4_crypt(s, c.plain)), c.cipher) << to_std(c.key);
    }
}

TEST(rc4, equals_openssl_for_random_keys)
{
    temp_dir dir;
    for (int round = 0; round < 6; round++) {
        str key = random_bytes(16), data = random_bytes(1 + random_int() % 3000);
        write_bytes(dir.file("in"), data);
        str expected = hex_bytes(run("openssl enc -rc4 -provider legacy -provider default -K " + to_hex(key) +
                                    " -in '" + dir.file("in") + "' | od -An -tx1 -v"));
        rc4_state s;
        rc4_init(s, key);
        EXPECT_EQ(rc4_crypt(s, data), expected) << to_hex(key);
    }
}

TEST(rc4, keystream_continues_across_calls)
{
    str key = random_bytes(16), data = random_bytes(1000);
    const int cuts[] = {0, 1, 255, 256, 999, 1000};
    rc4_state whole;
    rc4_init(whole, key);
    str expected = rc4_crypt(whole, data);
    for (int cut : cuts) {
        rc4_state s;
        rc4_init(s, key);
        str first = rc4_crypt(s, data.left(cut));
        str second = rc4_crypt(s, data.substr(cut));
        EXPECT_EQ(first + second, expected) << cut;
    }
    // Decryption is the same operation.
    rc4_state s;
    rc4_init(s, key);
    EXPECT_EQ(rc4_crypt(s, expected), data);
}

TEST(rc4, empty_key_acts_as_one_zero_byte)
{
    rc4_state a, b;
    rc4_init(a, str());
    rc4_init(b, str((u8)0, 1));
    str zeros((u8)0, 64);
    EXPECT_EQ(rc4_crypt(a, zeros), rc4_crypt(b, zeros));
}

} // namespace
