// Transport names and host/port splitting used until the SIP stack provides them.
#include <gtest/gtest.h>

#include "net/sip_transport_standin.h"
#include "tests/net/net_test_util.h"

namespace {

TEST(sip_transport_standin, names)
{
    const char* names[] = {"", "udp", "tcp", "tls", ""};
    for (int v = 0; v < 5; v++)
        EXPECT_EQ(text_of(sip_transport(v).name()), names[v]) << v;
    EXPECT_EQ(text_of(sip_transport(-1).name()), "");
}

struct split_case {
    const char* text;
    const char* host;
    const char* port;
};

TEST(sip_transport_standin, host_and_port_parts)
{
    const split_case cases[] = {
        {"example.com:8080", "example.com", "8080"},
        {"  example.com :  80 \r\n", "example.com", "80"},
        {"[::1]:5060", "::1", "5060"},
        {"[ fe80::1 ]", "fe80::1", ""},
        {"x[a[::2]:7", "::2", "7"},         // the last "[" before the closing "]"
        {"example.com", "example.com", ""},
        {" spaced ", " spaced ", ""},       // neither ":" nor "]": whole and untrimmed
        {"", "", ""},
    };
    for (const split_case& c : cases) {
        EXPECT_EQ(text_of(get_host_part(str(c.text))), c.host) << c.text;
        EXPECT_EQ(text_of(get_port_part(str(c.text))), c.port) << c.text;
    }
}

} // namespace
