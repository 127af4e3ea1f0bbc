// DER elements read by tag and position: lengths checked against what remains,
// common names, the certs-directory reader and writer, and times.
#include <gtest/gtest.h>

#include <ctime>

#include "log_capture.h"
#include "security/der.h"
#include "tool_helpers.h"

using namespace sec_test;

// Checks the DER helpers that take elements by expected tag, write them with two length encodings,
// and read names and times. The readers consume the string they are given, so tests compare the
// remainder as well as the value. They fail in different ways: der_take returns an empty value and
// leaves the data alone, while der_read_tlv returns false, logs and empties the data.
TEST(der_take, reads_or_leaves_the_data)
{
    // Value and rest must be judged together: "04 00" and a wrong tag both give an empty value,
    // but only the first consumes its bytes. In "04 82 00 02 aa bb dd" two length bytes say 2, so
    // dd remains. Two zero bytes ahead of an element are skipped.
    struct take_case {
        const char* input;
        int tag;
        const char* value;
        const char* rest;
    } cases[] = {
        {"02 01 05 ff", 0x02, "05", "ff"},
        {"02", 0x02, "", "02"},
        {"", 0x02, "", ""},
        {"03 01 00", 0x02, "", "03 01 00"},
        {"00 00 30 03 02 01 01 aa", 0x30, "02 01 01", "aa"},
        {"04 81 03 aa bb cc", 0x04, "aa bb cc", ""},
        {"04 82 00 02 aa bb dd", 0x04, "aa bb", "dd"},
        {"04 05 aa", 0x04, "", "04 05 aa"},
        {"04 82 ff ff aa", 0x04, "", "04 82 ff ff aa"},
        {"30 80 00 00", 0x30, "", "30 80 00 00"},
        {"04 85 00 00 00 00 01 aa", 0x04, "", "04 85 00 00 00 00 01 aa"},
        {"04 84 7f ff ff ff aa", 0x04, "", "04 84 7f ff ff ff aa"},
        {"04 00", 0x04, "", ""},
    };
    for (const take_case& c : cases) {
        // Refused lengths leave the input whole: ff ff claims 65535 bytes with one present, 80 is
        // the indefinite form, and 85 has five length bytes even though they only say 1. 7f ff ff
        // ff is the largest signed 32-bit value, so adding a header size to it in an int would
        // overflow.
        str data = hex_bytes(c.input);
        str value = der_take(c.tag, data);
        EXPECT_EQ(to_hex(value), to_hex(hex_bytes(c.value))) << c.input;
        EXPECT_EQ(to_hex(data), to_hex(hex_bytes(c.rest))) << c.input;
    }
}

TEST(der_take_element, keeps_the_header)
{
    str data = hex_bytes("30 03 02 01 07 05 00");
    EXPECT_EQ(to_hex(der_take_element(0x30, data)), "3003020107");
    EXPECT_EQ(to_hex(data), "0500");
    // What remains starts with tag 05, so asking for 30 again yields nothing.
    EXPECT_TRUE(der_take_element(0x30, data).empty());
}

// SET { SEQUENCE { OID, value } }
static str attribute(const char* oid_hex, int tag, const char* value)
{
    // Built from the inside out, because each header needs the length of its finished content.
    str pair = der_write_tlv(0x06, hex_bytes(oid_hex)) + der_write_tlv(tag, value);
    return der_write_tlv(0x31, der_write_tlv(0x30, pair));
}

TEST(der_name_cn, takes_the_last_common_name_of_a_printable_type)
{
    const char* cn = "55 04 03";
    const char* ou = "55 04 0b";
    const char* o = "55 04 0a";
    // A set of another kind is passed over, but a non-set or a broken set ends the walk and keeps
    // the name found so far. "31 7f 30" claims 127 bytes with one present.
    struct name_case {
        const char* what;
        str name;
        const char* expected;
    } cases[] = {
        {"printable", attribute(o, 19, "Org") + attribute(cn, 19, "host.example"), "host.example"},
        {"teletex", attribute(cn, 20, "tele.example"), "tele.example"},
        {"utf8 gives empty", attribute(cn, 12, "utf.example"), ""},
        {"unit alone is no name", attribute(ou, 19, "Sales"), ""},
        {"unit after the name is ignored", attribute(cn, 19, "a.example") + attribute(ou, 19, "Sales"), "a.example"},
        {"last common name wins", attribute(cn, 19, "first") + attribute(cn, 19, "second"), "second"},
        {"stops at a non-set", attribute(cn, 19, "kept") + hex_bytes("30 00") + attribute(cn, 19, "late"), "kept"},
        {"malformed set ends the walk", attribute(cn, 19, "kept") + hex_bytes("31 7f 30"), "kept"},
        {"empty", str(), ""},
    };
    for (const name_case& c : cases)
        EXPECT_EQ(to_std(der_name_cn(c.name)), c.expected) << c.what;
}

TEST(der_write_tlv, length_forms)
{
    // This writer goes straight from one length byte to the 82 form at 128 and to 83 at 65536.
    struct length_case {
        int length;
        const char* header;
    } cases[] = {
        {0, "04 00"}, {5, "04 05"}, {127, "04 7f"}, {128, "04 82 00 80"}, {255, "04 82 00 ff"},
        {65535, "04 82 ff ff"}, {65536, "04 83 01 00 00"},
    };
    for (const length_case& c : cases) {
        str value((u8)0xAB, c.length);
        str element = der_write_tlv(0x04, value);
        str header = hex_bytes(c.header);
        EXPECT_EQ(to_hex(element.left(header.length())), to_hex(header)) << c.length;
        EXPECT_EQ(element.length(), header.length() + c.length);
        int tag = 0;
        str read;
        // Reading consumes element, so its header and length are checked before this.
        ASSERT_TRUE(der_read_tlv(element, tag, read)) << c.length;
        EXPECT_EQ(tag, 4);
        EXPECT_EQ(read, value);
        EXPECT_TRUE(element.empty());
    }
}

// Uses the shortest form, so 128 is "81 80" here but "82 00 80" from der_write_tlv. Swapping the
// two changes the encoded bytes. 70000 is 0x011170, hence three length bytes.
TEST(der_length, forms_of_the_certificate_request)
{
    struct length_case {
        int length;
        const char* bytes;
    } cases[] = {{0, "00"}, {127, "7f"}, {128, "81 80"}, {255, "81 ff"}, {256, "82 01 00"},
                 {65535, "82 ff ff"}, {70000, "83 01 11 70"}};
    for (const length_case& c : cases)
        EXPECT_EQ(to_hex(der_length(c.length)), to_hex(hex_bytes(c.bytes))) << c.length;
}

TEST(der_read_tlv, short_or_overlong_elements_are_logged_and_end_the_data)
{
    capture_log({5});
    str data = hex_bytes("30");
    int tag;
    str value;
    EXPECT_FALSE(der_read_tlv(data, tag, value));
    EXPECT_TRUE(data.empty());
    EXPECT_TRUE(logged("Certificate: Cannot read certificate"));

    // 0x10 announces 16 bytes and two follow. The message gives the announced count, so it cannot
    // be confused with the earlier one still in the log.
    data = hex_bytes("30 10 00 00");
    EXPECT_FALSE(der_read_tlv(data, tag, value));
    EXPECT_TRUE(data.empty());
    EXPECT_TRUE(logged("Certificate: Cannot read 16 bytes of certificate"));

    data = hex_bytes("30 82 01 00 00");
    EXPECT_FALSE(der_read_tlv(data, tag, value));
    EXPECT_TRUE(logged("Certificate: Cannot read 256 bytes of certificate"));
}

TEST(der_time, utc_and_generalized_times)
{
    // Tag 0x17 has a two-digit year: 49 means 2049 and 50 means 1950. Tag 0x18 has four digits. A
    // missing Z, month 13, a letter among the digits or a tag that doesn't fit the text is
    // refused.
    struct time_case {
        int tag;
        const char* text;
        bool ok;
        int year, month, day, hour, minute, second;
    } cases[] = {
        {0x17, "250101000000Z", true, 2025, 1, 1, 0, 0, 0},
        {0x17, "491231235959Z", true, 2049, 12, 31, 23, 59, 59},
        {0x17, "500101000000Z", true, 1950, 1, 1, 0, 0, 0},
        {0x17, "991231120000Z", true, 1999, 12, 31, 12, 0, 0},
        {0x18, "20541231235959Z", true, 2054, 12, 31, 23, 59, 59},
        {0x18, "20240229060708Z", true, 2024, 2, 29, 6, 7, 8},
        {0x17, "250101000000", false, 0, 0, 0, 0, 0, 0},
        {0x17, "2501010000000", false, 0, 0, 0, 0, 0, 0},
        {0x17, "251301000000Z", false, 0, 0, 0, 0, 0, 0},
        {0x17, "25010100000aZ", false, 0, 0, 0, 0, 0, 0},
        {0x18, "250101000000Z", false, 0, 0, 0, 0, 0, 0},
        {0x04, "250101000000Z", false, 0, 0, 0, 0, 0, 0},
    };
    for (const time_case& c : cases) {
        // 64 bits are needed, as 2049 and 2054 lie beyond the 2038 end of signed 32-bit seconds.
        int64_t seconds = 0;
        EXPECT_EQ(der_time(c.tag, c.text, seconds), c.ok) << c.text;
        if (!c.ok)
            continue;
        struct tm t = {};
        // struct tm counts years from 1900 and months from 0, so January 2025 is 125 and 0. timegm
        // reads the fields as UTC, where mktime would apply the local zone.
        t.tm_year = c.year - 1900;
        t.tm_mon = c.month - 1;
        t.tm_mday = c.day;
        t.tm_hour = c.hour;
        t.tm_min = c.minute;
        t.tm_sec = c.second;
        EXPECT_EQ(seconds, (int64_t)timegm(&t)) << c.text;
    }
}
