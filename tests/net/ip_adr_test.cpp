// Address texts: parsing and formatting tables, lists of networks, host-name tests.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include "net/ip_adr.h"
#include "net/sip_transport.h"
#include "tests/net/net_test_util.h"

namespace {

// Runs address helpers on literal inputs and compares raw bytes, texts or yes/no answers with
// expected ones, odd input included. Texts become raw address bytes in network order through
// string_to_ip, 4 for IPv4 and 16 for IPv6. The formatting, equality, list and socket tests feed
// such bytes onward, so a parsing error can also show up as a failure there. The tests share no
// state and can run in any order.
struct parse_case {
    const char* text;
    const char* hex;    // expected raw bytes
};

TEST(ip_adr, string_to_ip_table)
{
    const parse_case cases[] = {
        {"1.2.3.4", "01020304"},
        {"192.168.0.254", "C0A800FE"},
        {"1.2.3.4:5060", "01020304"},          // the port reads as the last field's tail
        {"300.1.1.1", "2C010101"},             // low 8 bits of 300
        {"1..2.3.4", "01020304"},              // runs of dots are one separator
        {"1.2", "01020000"},
        {"", "00000000"},
        {"abc", "00000000"},
        {"pbx.example.com", "00000000"},
        {"[1.2.3.4]", "01020304"},
        {"::1", "00000000000000000000000000000001"},
        {"[::1]", "00000000000000000000000000000001"},
        {"fe80::1", "FE800000000000000000000000000001"},
        {"1::", "00010000000000000000000000000000"},
        {"1:2:3", "00010000000000000000000000020003"},
        {"::", "00000000000000000000000000000000"},
        {"2001:db8::1:0:0:1", "20010DB8000000000001000000000001"},
        {"2001:DB8:0:0:0:0:0:FF", "20010DB80000000000000000000000FF"},
        {"::ffff:1.2.3.4", "000000000000000000000000FFFF0304"},
        {"1:2::3::4", "00010002000000030000000000000004"},  // the last "::" decides
        {"12345::1", "23450000000000000000000000000001"},      // only the last four characters count
        {"fe80::zz", "FE800000000000000000000000000000"},       // non-hex characters count as 0
        {"0.0.0.0", "00000000"},
        {"255.255.255.255", "FFFFFFFF"},
        {"001.002.0003.4", "01020304"},        // leading zeros beyond three digits
        {"1.2.3.4.", "01020304"},
        {"1.2.3.256", "01020300"},             // low 8 bits of 256
        {" 1.2.3.4", "01020304"},
    };
    // hex_of writes two uppercase digits per byte, so the comparison also checks the length: 8
    // digits for an IPv4 result, 32 for an IPv6 one.
    for (const parse_case& c : cases)
        EXPECT_EQ(hex_of(string_to_ip(str(c.text))), c.hex) << c.text;
}

// Nine groups of two bytes give 18 bytes: nothing is cut to 16, so a result's length has to be
// checked before it is taken for an IPv6 address.
TEST(ip_adr, more_than_eight_groups_are_returned_long)
{
    str raw = string_to_ip(str("1:2:3:4:5:6:7:8:9"));
    EXPECT_EQ(raw.length(), 18);
    EXPECT_EQ(hex_of(raw), "000100020003000400050006000700080009");
}

// The brackets flag affects only 16-byte addresses; the IPv4 row that sets it still expects bare
// dotted text.
struct format_case {
    str raw;
    bool brackets;
    const char* text;
};

TEST(ip_adr, ip_to_string_table)
{
    // The longest run of zero groups becomes "::", and the first one wins a tie:
    // 2001:db8:0:0:1:0:0:0 shortens its final three zeros, 1:0:0:2:0:0:3:4 its first two. A raw
    // value of neither 4 nor 16 bytes, such as the five-byte and the empty one, prints as 0.0.0.0.
    const format_case cases[] = {
        {bytes_of({10, 0, 0, 1}), false, "10.0.0.1"},
        {bytes_of({255, 255, 255, 255}), true, "255.255.255.255"},
        {string_to_ip(str("2001:0db8:0:0:1:0:0:0")), false, "2001:db8:0:0:1::"},
        {string_to_ip(str("1:0:0:2:0:0:3:4")), false, "1::2:0:0:3:4"},
        {str((u8)0, 16), false, "::"},
        {str((u8)0, 16), true, "[::]"},
        {string_to_ip(str("::1")), false, "::1"},
        {string_to_ip(str("fe80::1")), true, "[fe80::1]"},
        {string_to_ip(str("1:2:3:4:5:6:7:8")), false, "1:2:3:4:5:6:7:8"},
        {string_to_ip(str("1:0:2:3:4:5:6:7")), false, "1::2:3:4:5:6:7"},   // a single zero group is a run
        {string_to_ip(str("ABCD:EF01::")), false, "abcd:ef01::"},
        {bytes_of({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff, 1, 2, 3, 4}), false, "::ffff:102:304"},
        {bytes_of({1, 2, 3, 4, 5}), false, "0.0.0.0"},
        {str(), true, "0.0.0.0"},
    };
    for (const format_case& c : cases)
        EXPECT_EQ(text_of(ip_to_string(c.raw, c.brackets)), c.text) << hex_of(c.raw);
}

TEST(ip_adr, round_trip_through_inet_ntop)
{
    // Only texts that both formatters write alike belong here. A lone zero group or an IPv4-mapped
    // address would not do: ip_to_string prints ::ffff:102:304 where inet_ntop uses a dotted tail.
    const char* texts[] = {"::1", "fe80::1", "2001:db8::ff00:42:8329", "1:2:3:4:5:6:7:8", "::", "1::"};
    for (const char* t : texts) {
        unsigned char raw[16];
        ASSERT_EQ(inet_pton(AF_INET6, t, raw), 1) << t;
        str ours = string_to_ip(str(t));
        // Must stop the test on a wrong length, because the memcmp below reads 16 bytes from ours.
        ASSERT_EQ(ours.length(), 16);
        EXPECT_EQ(memcmp(ours.data(), raw, 16), 0) << t;
        char back[64];
        inet_ntop(AF_INET6, raw, back, sizeof(back));
        EXPECT_EQ(text_of(ip_to_string(ours, false)), back) << t;
    }
}

TEST(ip_adr, port_and_transport_texts)
{
    EXPECT_EQ(text_of(ip_port_to_string(ip_adr(string_to_ip(str("::1")), 5060))), "[::1]:5060");
    EXPECT_EQ(text_of(ip_port_to_string(ip_adr(bytes_of({10, 0, 0, 1}), 0))), "10.0.0.1:0");
    EXPECT_EQ(text_of(format_transport_address(sip_transport::udp, ip_adr(bytes_of({1, 2, 3, 4}), 5060))),
              "udp:1.2.3.4:5060");
    EXPECT_EQ(text_of(format_transport_address(sip_transport::tls, ip_adr(string_to_ip(str("::1")), 5061))),
              "tls:[::1]:5061");
    // An unknown transport number gives an empty name but keeps the colon.
    EXPECT_EQ(text_of(format_transport_address(9, ip_adr(bytes_of({1, 2, 3, 4}), 1))), ":1.2.3.4:1");
    EXPECT_EQ(text_of(ip_port_to_string(ip_adr(bytes_of({255, 255, 255, 255}), 65535))), "255.255.255.255:65535");
    EXPECT_EQ(text_of(ip_port_to_string(ip_adr(str(), 7))), "0.0.0.0:7");
    EXPECT_EQ(text_of(format_transport_address(sip_transport::tcp, ip_adr(bytes_of({0, 0, 0, 0}), 0))),
              "tcp:0.0.0.0:0");
    // The port is printed as a signed number with no range check, so -1 comes out as it is.
    EXPECT_EQ(text_of(format_transport_address(sip_transport::udp, ip_adr(bytes_of({127, 0, 0, 1}), -1))),
              "udp:127.0.0.1:-1");
}

TEST(ip_adr, equality_is_byte_for_byte)
{
    ip_adr v4(bytes_of({1, 2, 3, 4}), 5060);
    ip_adr mapped(string_to_ip(str("::ffff:102:304")), 5060);
    EXPECT_TRUE(v4 == ip_adr(bytes_of({1, 2, 3, 4}), 5060));
    EXPECT_TRUE(v4 != ip_adr(bytes_of({1, 2, 3, 4}), 5061));
    EXPECT_TRUE(v4 != mapped);
    v4.clear();
    EXPECT_EQ(v4.get_port(), 0);
    EXPECT_TRUE(v4.adr.empty());
}

struct list_case {
    const char* address;
    const char* list;
    bool expected;
};

TEST(ip_adr, ip_in_network_list_table)
{
    const list_case cases[] = {
        {"192.168.7.1", "192.168.0.0/16 localhost", true},
        {"127.0.0.1", "192.168.0.0/16 localhost", true},
        {"127.0.0.2", "192.168.0.0/16 localhost", false},
        {"127.0.0.1", "LocalHost", true},
        {"::1", "localhost", false},
        {"10.0.0.1", "10.0.0.1/40", true},            // bits out of range: a plain address
        {"10.0.0.2", "10.0.0.1/40", false},
        {"10.1.2.3", "10.0.0.0/8", true},
        {"11.1.2.3", "10.0.0.0/8", false},
        {"10.1.2.3", "\t10.9.9.9\r\n10.1.2.3 ", true},
        {"10.1.2.3", "10.1.2.0/24", true},
        {"10.1.3.3", "10.1.2.0/24", false},
        {"10.1.2.3", "0.0.0.0/0", true},
        {"10.1.2.3", "10.1.2.4/31", false},
        {"10.1.2.3", "10.1.2.2/31", true},
        {"10.1.2.3", "10.1.2.2/30", true},
        {"10.1.2.3", "10.1.2.3/32", true},
        {"10.1.2.3", "", false},
        // A mistyped prefix is an address, not a match-everything /0.
        {"10.1.2.3", "10.0.0.0/x", false},
        // Families never mix: an IPv4 prefix does not match IPv6 peers on their first bits.
        {"a01:203::1", "10.1.0.0/16", false},
        {"::ffff:10.1.2.3", "0.0.0.0/0", false},
        {"10.1.2.3", "::/0", false},
        // IPv6 prefixes up to /128.
        {"2001:db8::5", "2001:db8::/32", true},
        {"2001:db9::5", "2001:db8::/32", false},
        {"2001:db8::5", "2001:db8::4/126", true},
        {"2001:db8::9", "2001:db8::4/126", false},
        {"2001:db8::5", "2001:db8::/126", false},
        {"2001:db8::5", "2001:db8::5/128", true},
        {"2001:db8::6", "2001:db8::5/128", false},
        {"fe80::1", "fe80::/10", true},
        {"fec0::1", "fe80::/10", false},
        {"2001:db8::5", "2001:db8::5", true},
    };
    for (const list_case& c : cases)
        EXPECT_EQ(ip_in_network_list(string_to_ip(str(c.address)), str(c.list)), c.expected)
            << c.address << " in '" << c.list << "'";
}

struct host_case {
    const char* text;
    bool host_name;
    bool ipv4;
};

// The two tests are not opposites: IPv6 and bracketed texts fail both, and no row passes both. An
// empty text counts as a host name, so a caller that needs a real name must check for emptiness
// itself.
TEST(ip_adr, host_name_and_ipv4_tests)
{
    const host_case cases[] = {
        {"[x]", false, false},
        {"::1", false, false},
        {"fe80::1", false, false},
        {"10.1.2.3", false, true},
        {"255.255.255.255", false, true},
        {"10.1.2.3.4", true, false},
        {"10.1.2.256", true, false},
        {"10.1.2", true, false},
        {"a.b", true, false},
        {"abc", true, false},
        {"", true, false},
        {"[]", true, false},
        {"fe80:1", true, false},        // one colon: not an IPv6 text
        {"sip.example.com", true, false},
        {"0.0.0.0", false, true},
        {"1.2.3.4.", false, true},      // an empty fifth group
        {"0001.2.3.4", false, true},    // leading zeros
        {" 1.2.3.4", false, true},      // a group may start with blanks
        {"1.2.3.-4", true, false},
        {"1.2.3.4a", true, false},
        {"1.2.3.", true, false},
    };
    // Both predicates run on each row, so a change that moves a text from one class to the other
    // shows up on both sides.
    for (const host_case& c : cases) {
        EXPECT_EQ(is_host_name(str(c.text)), c.host_name) << c.text;
        EXPECT_EQ(is_ipv4_address(str(c.text)), c.ipv4) << c.text;
    }
}

TEST(ip_adr, socket_addresses)
{
    sockaddr_in s4;
    EXPECT_TRUE(sockaddr_from_ip_adr4(ip_adr(bytes_of({127, 0, 0, 1}), 5060), s4));
    EXPECT_EQ(s4.sin_family, AF_INET);
    EXPECT_EQ(ntohs(s4.sin_port), 5060);
    EXPECT_EQ(ntohl(s4.sin_addr.s_addr), 0x7F000001u);
    EXPECT_TRUE(sockaddr_from_ip_adr4(ip_adr(str(), 80), s4));
    EXPECT_EQ(s4.sin_addr.s_addr, 0u);
    EXPECT_TRUE(sockaddr_from_ip_adr4(ip_adr(bytes_of({10, 1}), 80), s4));
    EXPECT_EQ(ntohl(s4.sin_addr.s_addr), 0x0A010000u);

    sockaddr_in6 s6;
    EXPECT_TRUE(sockaddr_from_ip_adr6(ip_adr(string_to_ip(str("::1")), 5061), s6));
    EXPECT_EQ(s6.sin6_family, AF_INET6);
    EXPECT_EQ(ntohs(s6.sin6_port), 5061);
    EXPECT_TRUE(IN6_IS_ADDR_LOOPBACK(&s6.sin6_addr));
    // A 4-byte address is not mapped into IPv6: the call still returns true but leaves the
    // unspecified address ::, so the result does not reveal a family mix-up.
    EXPECT_TRUE(sockaddr_from_ip_adr6(ip_adr(bytes_of({1, 2, 3, 4}), 1), s6));
    EXPECT_TRUE(IN6_IS_ADDR_UNSPECIFIED(&s6.sin6_addr));
}

} // namespace
