// STUN messages: encoding, parsing of well-formed and truncated datagrams,
// address attributes and the trunk's binding request.
#include "net/stun_message.h"

#include <gtest/gtest.h>

#include "tests/common/log_capture.h"
#include "tests/net/net_test_util.h"

namespace {

// Checks STUN encoding against exact bytes, and parsing against datagrams put together by hand, so
// that an error shared by encoder and parser cannot cancel itself out. A message is a type and a
// length of two bytes each, the transaction id, then attributes with their own type and length.
// The parser works out the size of the id from the datagram size and the declared length, so
// hand-made input must keep the two consistent unless a case breaks them on purpose.
const str id16("0123456789abcdef");

// Writes both numbers high byte first and does not check them against what follows, so a test can
// declare a wrong length. With a 16-byte id the result is 20 bytes long.
str header(int type, int length, const str& id)
{
    return bytes_of({type >> 8, type & 0xff, length >> 8, length & 0xff}) + id;
}

TEST(stun_encode, mapped_address_only_is_32_bytes_with_length_12)
{
    stun_message m(stun_binding_response, id16);
    m.attribute(stun_mapped_address) = stun_address_attribute(1, bytes_of({192, 0, 2, 7}), 5062);
    str bytes = m.encode();
    // 20 bytes of header, 4 of attribute header and 8 of value make 32; the length field counts
    // only what follows the header, so it is 12, or 0x0C.
    EXPECT_EQ(bytes.length(), 32);
    EXPECT_EQ(hex_of(bytes.left(4)), "0101000C");
    EXPECT_EQ(bytes.substr(4, 16), id16);
    EXPECT_EQ(hex_of(bytes.substr(20)), "00010008000113C6C0000207");
    EXPECT_EQ(m.packet, bytes);
}

TEST(stun_encode, attribute_15_first_and_8_never)
{
    // The attributes are set in another order than they are sent: 15 moves to the front, 2 and 21
    // follow, and 8 is dropped although it has a value.
    stun_message m(stun_binding_request, id16);
    m.attribute(2) = str("b");
    m.attribute(15) = str("o");
    m.attribute(8) = str("i");
    m.attribute(21) = str("z");
    str bytes = m.encode();
    EXPECT_EQ(hex_of(bytes.substr(20)), "000F00016F"
                                        "0002000162"
                                        "001500017A");
    // Three attributes of 4 + 1 bytes each: values are not padded to a multiple of four, or the
    // length would be 24.
    EXPECT_EQ(stun_read_u16(bytes, 2), 15);
}

TEST(stun_encode, trunk_binding_request_is_28_bytes_with_fresh_printable_ids)
{
    str a = stun_trunk_binding_request();
    str b = stun_trunk_binding_request();
    ASSERT_EQ(a.length(), 28);
    EXPECT_EQ(hex_of(a.left(4)), "00010008");
    // The one attribute has type 3 and a value of four zero bytes, which brings the 20-byte header
    // to 28.
    EXPECT_EQ(hex_of(a.substr(20)), "0003000400000000");
    for (int i = 4; i < 20; i++) {
        char c = (char)a.at(i);
        EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z')) << i;
    }
    // Responses are matched to a trunk by this id, so two requests must not share one.
    EXPECT_NE(a.substr(4, 16), b.substr(4, 16));
}

TEST(stun_parse, keeps_known_types_and_logs_unknown_ones)
{
    log_capture_start();
    // The unknown type 32 sits between two known ones: the parser has to step over its 1-byte
    // value to find attribute 3.
    str attrs = bytes_of({0, 1, 0, 2, 'a', 'b', 0, 32, 0, 1, 'x', 0, 3, 0, 4, 0, 0, 0, 0});
    stun_message m(header(stun_binding_request, attrs.length(), id16) + attrs);
    EXPECT_EQ(m.type, stun_binding_request);
    EXPECT_EQ(m.transaction_id, id16);
    EXPECT_EQ(text_of(m.attribute(1)), "ab");
    EXPECT_EQ(hex_of(m.attribute(3)), "00000000");
    // Four zero bytes still count as a present value; only a value of length zero is absent.
    int present = 0;
    for (const str& a : m.attributes)
        present += a.empty() ? 0 : 1;
    EXPECT_EQ(present, 2);
    EXPECT_TRUE(log_capture_has("STUN: Unknown message attribute type 32"));
}

struct id_case {
    const char* name;
    int declared_length;
    int total_size;
    int expected_id_length;
    bool attributes_expected;
};

class stun_transaction_id_table : public ::testing::TestWithParam<id_case> {};

// For 28 bytes with a declared length of 12 the id takes 28 - 12 - 4 = 12 bytes, so attributes
// start at offset 16 and "x" is found. A declared length of 8 or 4 moves the start past that
// attribute. With 40 the result is negative, and the id takes all 24 bytes after the first four.
TEST_P(stun_transaction_id_table, id_is_size_minus_length_minus_4)
{
    const id_case& c = GetParam();
    // From offset 16: attribute 1 of one byte "x", then zeros.
    str bytes = header(1, c.declared_length, str()) + str((char)0, 12) + bytes_of({0, 1, 0, 1, 'x', 0, 0, 0, 0, 0, 0, 0});
    bytes = bytes.left(c.total_size);
    stun_message m(bytes);
    EXPECT_EQ(m.transaction_id.length(), c.expected_id_length);
    EXPECT_EQ(m.transaction_id, bytes.substr(4, c.expected_id_length));
    bool any = false;
    for (const str& a : m.attributes)
        any = any || !a.empty();
    EXPECT_EQ(any, c.attributes_expected);
}

INSTANTIATE_TEST_SUITE_P(cases, stun_transaction_id_table,
                         ::testing::Values(id_case{"well_formed", 8, 28, 16, false},
                                           id_case{"longer_id", 4, 28, 20, false},
                                           id_case{"shorter_id", 12, 28, 12, true},
                                           id_case{"negative_takes_all", 40, 28, 24, false},
                                           id_case{"header_only", 0, 4, 0, false},
                                           id_case{"too_short_for_header", 0, 3, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(stun_parse, truncated_value_is_cut_and_missing_bytes_read_zero)
{
    // Attribute 1 says 8 bytes but 3 follow; then a 2-byte stub of a header.
    str body = bytes_of({0, 1, 0, 8, 'a', 'b', 'c'});
    // The declared length matches the 7 bytes sent, so the id stays at 27 - 7 - 4 = 16 and only
    // the attribute's own length is wrong.
    stun_message m(header(1, body.length(), id16) + body);
    EXPECT_EQ(text_of(m.attribute(1)), "abc");
    // The missing low byte counts as zero, giving 0x1200; an offset past the end gives 0.
    EXPECT_EQ(stun_read_u16(bytes_of({0x12}), 0), 0x1200);
    EXPECT_EQ(stun_read_u16(bytes_of({0x12}), 4), 0);
}

struct extract_case {
    const char* name;
    str value;
    bool ok;
    const char* log_line;
};

class stun_extract_table : public ::testing::TestWithParam<extract_case> {};

TEST_P(stun_extract_table, reads_only_8_byte_ipv4_values)
{
    const extract_case& c = GetParam();
    log_capture_start();
    // Preset values show that a refused attribute leaves both outputs untouched.
    str address("keep");
    int port = 77;
    EXPECT_EQ(stun_extract_address(c.value, address, port), c.ok);
    if (c.ok) {
        EXPECT_EQ(hex_of(address), "C0000207");
        EXPECT_EQ(port, 5062);
    } else {
        EXPECT_EQ(text_of(address), "keep");
        EXPECT_EQ(port, 77);
        EXPECT_TRUE(log_capture_has(c.log_line));
    }
}

// The IPv6 value has 4 + 16 = 20 bytes and fails on size; family 2 in 8 bytes passes the size
// check and fails on the family.
INSTANTIATE_TEST_SUITE_P(
    cases, stun_extract_table,
    ::testing::Values(
        extract_case{"ipv4", stun_address_attribute(1, bytes_of({192, 0, 2, 7}), 5062), true, ""},
        extract_case{"ipv6", stun_address_attribute(2, str((char)1, 16), 5062), false,
                     "Cannot extract address (wrong size 20)"},
        extract_case{"family_2_in_8_bytes", stun_address_attribute(2, bytes_of({192, 0, 2, 7}), 5062), false,
                     "Cannot extract address (No IPv4 address)"},
        extract_case{"empty", str(), false, "Cannot extract address (wrong size 0)"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
