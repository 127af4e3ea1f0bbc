// Order of SRV and NAPTR records (priority, then a draw weighted by weight)
// and the word tests of the DNS routing.
#include "sip/srv_order.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/common/text.h"

namespace {

const str weighted_answer("10 60 a.test 5060\r\n10 20 b.test 5060\r\n20 0 c.test 5060\r\n");

std::string targets_of(const std::vector<str>& ordered)
{
    std::string out;
    for (const str& line : ordered)
        out += text_of(line.field(2, ' ')).substr(0, 1);
    return out;
}

// a is taken on a pass with chance 3/4, b with 1/4, a pass that takes
// neither starts again: a leads in 12 of 13 orders. 2000 draws give about
// 1846 with a standard deviation near 12, so the bounds below are more than
// ten deviations wide and the test never fails by chance.
TEST(srv_order, weight_decides_within_a_priority_and_priority_between)
{
    int a_first = 0;
    for (int i = 0; i < 2000; i++) {
        std::string order = targets_of(order_srv_records(weighted_answer));
        ASSERT_TRUE(order == "abc" || order == "bac") << order;
        a_first += order == "abc";
    }
    EXPECT_GT(a_first, 1700);
    EXPECT_LT(a_first, 1975);
}

TEST(srv_order, zero_weights_keep_the_answer_order)
{
    str answer("5 0 z.test 1\r\n5 0 y.test 2\r\n1 0 x.test 3\r\n5 0 w.test 4\r\n\r\n");
    for (int i = 0; i < 50; i++)
        EXPECT_EQ(targets_of(order_srv_records(answer)), "xzyw");
}

TEST(srv_order, whole_lines_come_back_and_odd_priorities_are_left_out)
{
    std::vector<str> ordered = order_srv_records(str("70000 0 big.test 1\r\n-1 0 neg.test 2\r\n0 0 zero.test 3\r\n"));
    ASSERT_EQ(ordered.size(), 1u);
    EXPECT_EQ(text_of(ordered[0]), "0 0 zero.test 3");
    EXPECT_TRUE(order_srv_records(str("")).empty());
}

// Weights whose products pass 2^32 wrap as unsigned 32-bit numbers; the
// draw still takes every line.
TEST(srv_order, large_weights_still_take_every_line)
{
    std::vector<str> ordered = order_srv_records(str("1 65535 a.test 1\r\n1 65535 b.test 2\r\n1 65535 c.test 3\r\n"));
    std::string order = targets_of(ordered);
    std::sort(order.begin(), order.end());
    EXPECT_EQ(order, "abc");
}

struct flags_case {
    const char* flags;
    bool s, a, u, p;
};

TEST(srv_order, naptr_flags_in_either_case)
{
    const flags_case cases[] = {
        {"", false, false, false, false},      {"-", false, false, false, false},
        {"S", true, false, false, false},      {"a", false, true, false, false},
        {"uP", false, false, true, true},      {"x,s;A", true, true, false, false},
    };
    for (const flags_case& c : cases) {
        naptr_flags f = parse_naptr_flags(str(c.flags));
        EXPECT_EQ(f.s, c.s) << c.flags;
        EXPECT_EQ(f.a, c.a) << c.flags;
        EXPECT_EQ(f.u, c.u) << c.flags;
        EXPECT_EQ(f.p, c.p) << c.flags;
    }
}

struct word_case {
    const char* text;
    bool expected;
    const char* why;
};

TEST(srv_order, naptr_services_that_mean_sip)
{
    const word_case cases[] = {
        {"SIP+D2U", true, "rfc 3263 form"},
        {"E2U+sip", true, "rfc 3764 form, lower case"},
        {"SIPS+D2T", true, "secure"},
        {"E2U+sip:x", true, "an item after sip"},
        {"E2U++:sip", true, "a run of separators counts as one"},
        {"+sip", false, "an empty first item ends the search"},
        {"E2U+mailto", false, "another service"},
        {"sipx+D2U", false, "items are whole words"},
        {"", false, "empty"},
    };
    for (const word_case& c : cases)
        EXPECT_EQ(naptr_service_is_sip(str(c.text)), c.expected) << c.text << ": " << c.why;
}

TEST(srv_order, address_literals)
{
    const word_case v4[] = {
        {"192.0.2.1", true, "dotted quad"},
        {"999.1.1.1", true, "only the characters count"},
        {"192.0.2", false, "two dots"},
        {"1.2.3.4.5", false, "four dots"},
        {"a.b.c.d", false, "letters"},
        {"", false, "empty"},
    };
    for (const word_case& c : v4)
        EXPECT_EQ(is_ipv4_literal(str(c.text)), c.expected) << c.text << ": " << c.why;
    const word_case v6[] = {
        {"2001:db8::1", true, "plain"},
        {"ABCD:EF01::", true, "upper-case digits"},
        {"a:b", true, "one colon is enough"},
        {"[2001:db8::1]", false, "brackets"},
        {"::ffff:192.0.2.1", false, "dots"},
        {"deadbeef", false, "no colon"},
    };
    for (const word_case& c : v6)
        EXPECT_EQ(is_ipv6_literal(str(c.text)), c.expected) << c.text << ": " << c.why;
}

} // namespace
