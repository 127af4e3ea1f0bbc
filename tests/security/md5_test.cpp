// MD5: the RFC 1321 values, the incremental context against the one-shot
// form, and the hexadecimal form.
#include <gtest/gtest.h>

#include "runtime/random.h"
#include "security/md5.h"
#include "tool_helpers.h"

using namespace sec_test;

namespace {

TEST(md5_digest, known_values_of_rfc_1321)
{
    struct { const char* text; const char* hex; } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (auto& c : cases)
        EXPECT_EQ(to_std(md5_hex(str(c.text))), c.hex) << c.text;
}

TEST(md5_context, pieces_give_the_digest_of_the_whole)
{
    str data = random_bytes(1000);
    const int cuts[][3] = {{0, 0, 1000}, {1, 63, 1000}, {64, 128, 1000}, {55, 56, 999}, {200, 201, 202}};
    for (auto& cut : cuts) {
        md5_context ctx;
        md5_update(ctx, data.left(cut[0]));
        md5_update(ctx, data.substr(cut[0], cut[1] - cut[0]));
        md5_update(ctx, data.substr(cut[1], cut[2] - cut[1]));
        md5_update(ctx, data.substr(cut[2]));
        EXPECT_EQ(md5_final(ctx), md5_digest(data)) << cut[0] << " " << cut[1] << " " << cut[2];
    }
}

TEST(md5_hex, always_32_lowercase_characters)
{
    for (int len = 0; len < 200; len += 13) {
        str h = md5_hex(random_bytes(len));
        ASSERT_EQ(h.length(), 32);
        for (int i = 0; i < 32; i++)
            EXPECT_TRUE((h.at(i) >= '0' && h.at(i) <= '9') || (h.at(i) >= 'a' && h.at(i) <= 'f'));
    }
}

} // namespace
