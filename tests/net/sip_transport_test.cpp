// Transport values and their names, and the host and port of host:port texts.
#include <gtest/gtest.h>

#include "net/host_port.h"
#include "net/sip_transport.h"
#include "tests/common/text.h"

namespace {

// Checks the mapping between transport numbers and names in both directions, and the cutting of
// host and port out of one text. Text to number also checks the predicates that follow from the
// number. Both splitting functions get the same text in each row, so their results are pinned
// together.
TEST(sip_transport_values, names_both_ways)
{
    // 1 to 3 have names; 0 and 4 lie on either side and must give an empty name.
    const char* names[] = {"", "udp", "tcp", "tls", ""};
    for (int v = 0; v < 5; v++)
        EXPECT_EQ(text_of(sip_transport(v).name()), names[v]) << v;
    struct row {
        const char* text;
        int value;
    };
    // Case is ignored but blanks are not: "UDP" gives 1, while "udp " ends as 0, just like an
    // unknown name.
    const row rows[] = {{"UDP", 1}, {"Udp", 1}, {"udp", 1}, {"tcp", 2}, {"TLS", 3},
                        {"sctp", 0}, {"", 0}, {"udp ", 0}, {"ws", 0}};
    for (const row& r : rows) {
        sip_transport t{str(r.text)};
        EXPECT_EQ(t.value, r.value) << r.text;
        EXPECT_EQ(t.is_set(), r.value != 0) << r.text;
        EXPECT_EQ(t.is_stream(), r.value == 2 || r.value == 3) << r.text;
    }
    EXPECT_TRUE(sip_transport(str("tls")) == sip_transport(sip_transport::tls));
    EXPECT_TRUE(sip_transport(str("udp")).is_udp());
    EXPECT_TRUE(sip_transport(str("tcp")).is_tcp());
    EXPECT_TRUE(sip_transport(str("tls")).is_tls());
}

TEST(sip_transport_values, host_and_port_parts)
{
    struct row {
        const char* text;
        const char* host;
        const char* port;
    };
    // Brackets shield the colons of an IPv6 address: "[2001:db8::1]:5061" gives port "5061", not a
    // piece of the address.
    const row rows[] = {
        {"example.com:8080", "example.com", "8080"},
        {"  example.com :  80 \r\n", "example.com", "80"},
        {"[2001:db8::1]:5061", "2001:db8::1", "5061"},
        {"[2001:db8::1]", "2001:db8::1", ""},
        {"[ fe80::1 ]", "fe80::1", ""},
        {"x[a[::2]:7", "::2", "7"},         // the last "[" before the closing "]"
        {"example.com", "example.com", ""},
        {" spaced ", " spaced ", ""},       // neither ":" nor "]": whole and untrimmed
        {"", "", ""},
    };
    for (const row& r : rows) {
        EXPECT_EQ(text_of(get_host_part(str(r.text))), r.host) << r.text;
        EXPECT_EQ(text_of(get_port_part(str(r.text))), r.port) << r.text;
    }
}

} // namespace
