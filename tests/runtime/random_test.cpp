// Random values: lengths, alphabet, and that two draws differ.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "runtime/random.h"

namespace {

TEST(random_values, lengths_and_alphabet)
{
    EXPECT_TRUE(random_string(0).empty());
    EXPECT_TRUE(random_bytes(0).empty());
    EXPECT_TRUE(random_bytes(-4).empty());
    str id = random_string(200);
    ASSERT_EQ(id.length(), 200);
    std::set<char> seen;
    for (int i = 0; i < id.length(); i++) {
        char c = (char)id.at(i);
        EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z')) << c;
        seen.insert(c);
    }
    EXPECT_GT(seen.size(), 20u);   // 200 draws over 36 symbols
    EXPECT_EQ(random_bytes(32).length(), 32);
    EXPECT_FALSE(random_bytes(16) == random_bytes(16));
    for (int i = 0; i < 1000; i++)
        EXPECT_GE(random_int(), 0);
}

}  // namespace
