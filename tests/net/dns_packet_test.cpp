// DNS wire helpers: the query layout, type names, and name decoding with
// compression, including hostile pointers and over-long names.
#include "net/dns_packet.h"

#include <gtest/gtest.h>

#include "tests/net/net_test_util.h"

namespace {

TEST(dns_query_build, layout_with_lower_case_trimmed_labels)
{
    str q = build_dns_query(str("_SIP._udp..Example.COM."), 0x1234, dns_srv);
    EXPECT_EQ(hex_of(q), "123401100001000000000000"
                         "045F736970045F756470076578616D706C6503636F6D00"
                         "00210001");
}

struct qtype_case {
    dns_record_type type;
    const char* name;
    int qtype;
};

class dns_qtype_table : public ::testing::TestWithParam<qtype_case> {};

TEST_P(dns_qtype_table, names_and_codes)
{
    const qtype_case& c = GetParam();
    EXPECT_EQ(text_of(dns_type_name(c.type)), c.name);
    str q = build_dns_query(str("a.b"), 1, c.type);
    EXPECT_EQ(dns_read_u16(q, q.length() - 4), c.qtype);
    EXPECT_EQ(dns_query_qtype(c.type), c.qtype);
}

INSTANTIATE_TEST_SUITE_P(types, dns_qtype_table,
                         ::testing::Values(qtype_case{dns_a, "A", 1}, qtype_case{dns_srv, "SRV", 33},
                                           qtype_case{dns_cname, "CNAME", 1}, qtype_case{dns_naptr, "NAPTR", 35},
                                           qtype_case{dns_aaaa, "AAAA", 28}));

struct name_case {
    const char* label;
    str packet;
    int offset;
    bool ok;
    const char* name;
    int next;
};

// 12 header bytes of zeros, then what the case puts at offset 12.
str at12(std::initializer_list<int> bytes)
{
    return str((char)0, 12) + bytes_of(bytes);
}

const name_case name_cases[] = {
    {"plain", at12({1, 'a', 2, 'b', 'c', 0}), 12, true, "a.bc", 18},
    {"root", at12({0}), 12, true, "", 13},
    // "x" then a pointer back to "a.bc" at 12.
    {"pointer_back", at12({1, 'a', 2, 'b', 'c', 0, 1, 'x', 0xc0, 12}), 18, true, "x.a.bc", 22},
    {"pointer_to_itself", at12({0xc0, 12}), 12, false, "", 0},
    {"pointer_forward", at12({0xc0, 14, 1, 'a', 0}), 12, false, "", 0},
    // 12: "a" then pointer to 16; 16: pointer to 12 -- forward, refused.
    {"two_pointer_loop", at12({1, 'a', 0xc0, 16, 0xc0, 12}), 12, false, "", 0},
    // 12: "a", pointer to 14 (itself): the pointer at 14 points at 14.
    {"label_then_self_pointer", at12({1, 'a', 0xc0, 14}), 12, false, "", 0},
    {"label_past_end", at12({5, 'a', 'b'}), 12, false, "", 0},
    {"no_terminator", at12({1, 'a'}), 12, false, "", 0},
    {"pointer_cut_short", at12({0xc0}), 12, false, "", 0},
    {"offset_past_end", at12({0}), 40, false, "", 0},
};

class dns_read_name_table : public ::testing::TestWithParam<name_case> {};

TEST_P(dns_read_name_table, decodes_or_refuses)
{
    const name_case& c = GetParam();
    str name;
    int next = 0;
    ASSERT_EQ(dns_read_name(c.packet, c.offset, name, next), c.ok);
    if (c.ok) {
        EXPECT_EQ(text_of(name), c.name);
        EXPECT_EQ(next, c.next);
    }
}

INSTANTIATE_TEST_SUITE_P(cases, dns_read_name_table, ::testing::ValuesIn(name_cases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(dns_read_name_limits, over_long_names_and_long_pointer_chains_are_refused)
{
    // 5 labels of 63 bytes: 320 bytes on the wire.
    str packet((char)0, 12);
    for (int i = 0; i < 5; i++)
        packet += str((char)63, 1) + str('a', 63);
    packet.append((char)0);
    str name;
    int next;
    EXPECT_FALSE(dns_read_name(packet, 12, name, next));

    // Four labels of 63 bytes are 257 on the wire, over 255 too; three fit.
    str fits((char)0, 12);
    for (int i = 0; i < 3; i++)
        fits += str((char)63, 1) + str('b', 63);
    fits.append((char)0);
    EXPECT_TRUE(dns_read_name(fits, 12, name, next));
    EXPECT_EQ(name.length(), 3 * 63 + 2);

    // Each "x" label points to the one before: a backward chain of 40 jumps.
    str chain = at12({0});
    int previous = 12;
    for (int i = 0; i < 40; i++) {
        int here = chain.length();
        chain += bytes_of({1, 'x', 0xc0 | (previous >> 8), previous & 0xff});
        previous = here;
    }
    EXPECT_FALSE(dns_read_name(chain, previous, name, next));
}

TEST(dns_message_id, first_two_bytes_big_endian)
{
    EXPECT_EQ(dns_message_id(bytes_of({0xab, 0xcd, 0})), 0xabcd);
    EXPECT_EQ(dns_message_id(bytes_of({0xab})), 0xab00);
}

struct host_name_case {
    const char* label;
    str packet;
    int offset;
    bool host;      // dns_read_host_name's verdict; every case reads as a name
};

// Host names go into cached texts that SIP routing splits at blanks and line
// ends: a label may hold letters, digits, "-" and "_" only.
const host_name_case host_name_cases[] = {
    {"letters_digits_dash_underscore", at12({4, '_', 's', 'i', 'p', 5, 'a', '-', 'Z', '0', '9', 0}), 12, true},
    {"root", at12({0}), 12, true},
    {"blank", at12({3, 'a', ' ', 'b', 4, 't', 'e', 's', 't', 0}), 12, false},
    {"cr_lf", at12({3, 'a', '\r', '\n', 4, 't', 'e', 's', 't', 0}), 12, false},
    {"dot_inside_a_label", at12({3, 'a', '.', 'b', 0}), 12, false},
    {"control_byte", at12({2, 'a', 1, 0}), 12, false},
    {"byte_0xbf", at12({2, 'a', 0xbf, 0}), 12, false},
    {"byte_0xc0", at12({2, 'a', 0xc0, 0}), 12, false},
    // 16: "x" then a pointer to 12, whose label is "a;".
    {"bad_label_behind_a_pointer", at12({2, 'a', ';', 0, 1, 'x', 0xc0, 12}), 16, false},
};

class dns_host_name_table : public ::testing::TestWithParam<host_name_case> {};

TEST_P(dns_host_name_table, labels_of_other_bytes_are_refused)
{
    const host_name_case& c = GetParam();
    str name;
    int next = 0;
    ASSERT_TRUE(dns_read_name(c.packet, c.offset, name, next));
    EXPECT_EQ(dns_read_host_name(c.packet, c.offset, name, next), c.host);
}

INSTANTIATE_TEST_SUITE_P(cases, dns_host_name_table, ::testing::ValuesIn(host_name_cases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(dns_label_validity, only_letters_digits_dash_and_underscore)
{
    EXPECT_TRUE(dns_label_is_valid(str("_sip-1")));
    EXPECT_FALSE(dns_label_is_valid(str()));
    EXPECT_FALSE(dns_label_is_valid(str("a b")));
    EXPECT_FALSE(dns_label_is_valid(str("a*")));
}

} // namespace
