// SHA-1: the FIPS 180-1 values and the incremental context against the
// one-shot form.
#include <gtest/gtest.h>

#include "runtime/random.h"
#include "security/sha1.h"
#include "tool_helpers.h"

using namespace sec_test;

namespace {

TEST(sha1_digest, known_values_of_fips_180)
{
    struct { const char* text; const char* hex; } cases[] = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
    };
    bool saved = sha1_hardware;
    for (bool hardware : {false, saved}) {
        sha1_hardware = hardware;
        for (auto& c : cases)
            EXPECT_EQ(to_hex(sha1_digest(str(c.text))), c.hex) << c.text << " hardware " << hardware;
    }
    sha1_hardware = saved;
}

TEST(sha1_transform, portable_and_hardware_rounds_agree)
{
    if (!sha1_hardware)
        GTEST_SKIP() << "no SHA instructions on this CPU";
    for (int round = 0; round < 200; round++) {
        sha1_context a, b;
        sha1_init(a);
        for (int i = 0; i < 5; i++)
            a.state[i] = (uint32_t)random_int() ^ (uint32_t)random_int() << 1;
        b = a;
        str block = random_bytes(64);
        sha1_transform(a, block.bytes());
        sha1_hardware = false;
        sha1_transform(b, block.bytes());
        sha1_hardware = true;
        for (int i = 0; i < 5; i++)
            EXPECT_EQ(a.state[i], b.state[i]) << round;
    }
}

TEST(sha1_context, pieces_give_the_digest_of_the_whole)
{
    str data = random_bytes(1000);
    const int cuts[][2] = {{0, 1000}, {1, 63}, {64, 128}, {55, 56}, {200, 999}};
    for (auto& cut : cuts) {
        sha1_context ctx;
        sha1_init(ctx);
        sha1_update(ctx, data.bytes(), (unsigned)cut[0]);
        sha1_update(ctx, data.bytes() + cut[0], (unsigned)(cut[1] - cut[0]));
        sha1_update(ctx, data.bytes() + cut[1], (unsigned)(1000 - cut[1]));
        u8 out[20];
        sha1_final(ctx, out);
        EXPECT_EQ(str(out, 20), sha1_digest(data)) << cut[0] << " " << cut[1];
    }
}

} // namespace
