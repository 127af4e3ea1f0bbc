// The BER pieces of the SNMP agent: INTEGER contents in the fewest bytes,
// short and long-form lengths written and read back, lengths of 64 KB and
// more written with three or four length bytes, elements that reach
// past their bounds refused, and the sub-identifiers of an OID.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "apis/ber.h"
#include "runtime/encoding.h"

namespace ber_test {

std::string hex(const str& bytes)
{
    str h = to_hex(bytes, true);
    return std::string(h.data(), (size_t)h.length());
}

str bytes(const std::string& hex_text)
{
    return from_hex(str(hex_text.c_str()));
}

TEST(ber, integers_take_the_fewest_bytes_that_keep_the_sign)
{
    struct item {
        int64_t value;
        const char* content;
    };
    const item items[] = {{0, "00"},          {1, "01"},           {127, "7F"},         {128, "0080"},
                          {200, "00C8"},      {255, "00FF"},       {256, "0100"},       {-1, "FF"},
                          {-128, "80"},       {-129, "FF7F"},      {32767, "7FFF"},     {32768, "008000"},
                          {INT_MAX, "7FFFFFFF"}, {INT_MIN, "80000000"}};
    for (const item& i : items)
        EXPECT_EQ(hex(snmp_encode_integer(i.value)), i.content) << i.value;
}

TEST(ber, lengths_are_written_short_or_long_and_read_back)
{
    for (int length : {0, 1, 127, 128, 200, 255, 256, 300, 1400}) {
        std::string text((size_t)length, 'x');
        str content(text.data(), length);
        str element;
        ber_append_element(element, 0x04, content);
        int header = length < 128 ? 2 : length < 256 ? 3 : 4;
        ASSERT_EQ(element.length(), header + length) << length;
        if (length >= 128) {
            EXPECT_EQ(element.at(1), length < 256 ? 0x81 : 0x82) << length;
        }
        ber_element e;
        ASSERT_TRUE(ber_read_element(element, 0, element.length(), e)) << length;
        EXPECT_EQ(e.tag, 0x04);
        EXPECT_EQ(e.content, header);
        EXPECT_EQ(e.length, length);
        EXPECT_EQ(e.end, element.length());
        // One byte short of the content: refused.
        EXPECT_FALSE(ber_read_element(element, 0, element.length() - 1, e) && length > 0) << length;
    }
}

TEST(ber, long_lengths_take_as_many_length_bytes_as_they_need)
{
    struct item {
        int length;
        const char* bytes;
    };
    const item items[] = {{127, "7F"},           {128, "8180"},         {255, "81FF"},
                          {256, "820100"},       {65535, "82FFFF"},     {65536, "83010000"},
                          {70000, "83011170"},   {16777215, "83FFFFFF"}, {16777216, "8401000000"},
                          {INT_MAX, "847FFFFFFF"}};
    for (const item& i : items) {
        str out;
        ber_append_length(out, i.length);
        EXPECT_EQ(hex(out), i.bytes) << i.length;
    }
}

TEST(ber, elements_past_their_bounds_are_refused)
{
    struct item {
        const char* in;
        int at;
        int limit;      // -1: the whole input
        bool read;
    };
    const item items[] = {
        {"", 0, -1, false},             // no tag
        {"30", 0, -1, false},           // no length byte
        {"3003AABB", 0, -1, false},     // content past the end
        {"3002AABB", 0, 3, false},      // content past the limit
        {"3002AABB", 0, -1, true},
        {"308100", 0, -1, true},        // long form of one byte
        {"3081", 0, -1, false},         // its length byte missing
        {"3080", 0, -1, false},         // the indefinite form
        {"30840000000100", 0, -1, false},   // four length bytes
        {"3083000001AA", 0, -1, false},     // three length bytes
        {"308200FF", 0, -1, false},     // 255 bytes announced, none there
        {"0201050201", 3, -1, false},   // the second element cut short
        {"0201050201", 7, -1, false},   // beyond the input
        {"0201050201", -1, -1, false},
    };
    for (const item& i : items) {
        str in = bytes(i.in);
        ber_element e;
        EXPECT_EQ(ber_read_element(in, i.at, i.limit < 0 ? in.length() : i.limit, e), i.read) << i.in << " @" << i.at;
    }
}

TEST(ber, sub_identifiers_read_seven_bits_a_byte)
{
    // 43 6 1 4 1 32473 1 14 3, then an identifier whose last byte is missing.
    str oid = bytes("2B06010401" "81FD59" "010E03" "8182");
    const uint32_t expected[] = {43, 6, 1, 4, 1, 32473, 1, 14, 3};
    int at = 0;
    uint32_t v = 0;
    for (uint32_t e : expected) {
        ASSERT_TRUE(snmp_read_subid(oid, at, oid.length(), v));
        EXPECT_EQ(v, e);
    }
    EXPECT_FALSE(snmp_read_subid(oid, at, oid.length(), v));
    // More than 32 bits.
    str big = bytes("9080808000");
    at = 0;
    EXPECT_FALSE(snmp_read_subid(big, at, big.length(), v));
    str top = bytes("8FFFFFFF7F");
    at = 0;
    ASSERT_TRUE(snmp_read_subid(top, at, top.length(), v));
    EXPECT_EQ(v, 0xFFFFFFFFu);
}

}  // namespace ber_test
