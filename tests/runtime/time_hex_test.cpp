// The hexadecimal form of 64-bit time values kept in database cells.
#include <gtest/gtest.h>

#include <string>

#include "runtime/time.h"

namespace {

TEST(time_hex, table)
{
    struct {
        uint64_t value;
        const char* text;
    } cases[] = {
        {0, "0000000000000000"},
        {1, "0100000000000000"},
        {0x0123456789ABCDEFull, "EFCDAB8967452301"},
        {0xFFFFFFFFFFFFFFFFull, "FFFFFFFFFFFFFFFF"},
        {1300000000123ull, "7BC809AE2E010000"},
    };
    for (auto& c : cases) {
        str text = u64_to_hex(c.value);
        EXPECT_EQ(std::string(text.data(), (size_t)text.length()), c.text);
        EXPECT_EQ(u64_from_hex(text), c.value) << c.text;
    }
}

TEST(time_hex, bad_texts_read_as_zero)
{
    struct {
        const char* text;
        uint64_t value;
    } cases[] = {
        {"efcdab8967452301", 0x0123456789ABCDEFull},   // lower case reads the same
        {"01000000000000", 0},                         // 14 digits
        {"010000000000000000", 0},                     // 18 digits
        {"010000000000000X", 0},
        {"", 0},
        {"01000000000000000", 1},                      // a 17th digit is dropped
    };
    for (auto& c : cases)
        EXPECT_EQ(u64_from_hex(str(c.text)), c.value) << c.text;
}

} // namespace
