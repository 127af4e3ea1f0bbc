// received and rport on the top Via of a received request: which of the two
// is due for which Via and source, where each goes, and a Via left byte for
// byte as it was when neither is due.
#include <gtest/gtest.h>

#include "sip/receive_filter.h"
#include "tests/common/text.h"

namespace via_received_stamp_test {

// Feeds a table of Via texts and source addresses to stamp_via_received and compares the top Via,
// a second Via below it and the packet's received field with what each row expects. Every row
// builds its own packet, so rows depend neither on each other nor on their order, and a new rule
// needs only a new row. A separate test passes a packet with no Via at all.
struct stamp_case {
    const char* label;
    const char* via;
    const char* source;         // address text
    int port;
    const char* stamped;
    const char* received;       // sip_packet::received afterwards
};

// An rport already present is filled where it stands, so "; rport ;branch" becomes
// ";rport=5070;branch"; a missing one goes to the end, before received. A rebuilt Via loses its
// odd blanks, while one that needs no stamp keeps them.
const stamp_case stamp_cases[] = {
    {"rport answered, other host", "SIP/2.0/UDP 10.0.0.5:5060;branch=z9hG4bK-1;rport", "192.0.2.7", 40000,
     "SIP/2.0/UDP 10.0.0.5:5060;branch=z9hG4bK-1;rport=40000;received=192.0.2.7", "192.0.2.7"},
    {"no rport, other IPv4 host: both appended", "SIP/2.0/UDP 10.0.0.5:5060;branch=z9hG4bK-1", "192.0.2.7", 40000,
     "SIP/2.0/UDP 10.0.0.5:5060;branch=z9hG4bK-1;rport=40000;received=192.0.2.7", "192.0.2.7"},
    {"no rport, IPv6 source: received only", "SIP/2.0/UDP 10.0.0.5:5060;branch=z9hG4bK-1", "2001:db8::9", 40000,
     "SIP/2.0/UDP 10.0.0.5:5060;branch=z9hG4bK-1;received=2001:db8::9", "2001:db8::9"},
    {"same host, no rport: untouched, spacing kept", "SIP/2.0/UDP   192.0.2.7:5060 ;branch=z9hG4bK-1", "192.0.2.7",
     40000, "SIP/2.0/UDP   192.0.2.7:5060 ;branch=z9hG4bK-1", ""},
    {"same host with rport: rport only, rebuilt", "SIP/2.0/UDP  192.0.2.7:5060 ; rport ;branch=z9hG4bK-1",
     "192.0.2.7", 5070, "SIP/2.0/UDP 192.0.2.7:5060;rport=5070;branch=z9hG4bK-1", ""},
    {"bracketed host equal without case", "SIP/2.0/UDP [2001:DB8::1]:5060;branch=z9hG4bK-1", "2001:db8::1", 5060,
     "SIP/2.0/UDP [2001:DB8::1]:5060;branch=z9hG4bK-1", ""},
    {"host without port", "SIP/2.0/TCP host.example;branch=z9hG4bK-1", "192.0.2.7", 1024,
     "SIP/2.0/TCP host.example;branch=z9hG4bK-1;rport=1024;received=192.0.2.7", "192.0.2.7"},
    {"quoted ; stays in its parameter", "SIP/2.0/UDP 10.0.0.5;x=\"a;b\";rport", "192.0.2.7", 9,
     "SIP/2.0/UDP 10.0.0.5;x=\"a;b\";rport=9;received=192.0.2.7", "192.0.2.7"},
    {"a longer name is no rport", "SIP/2.0/UDP 10.0.0.5;rport-x;branch=z9hG4bK-1", "192.0.2.7", 9,
     "SIP/2.0/UDP 10.0.0.5;rport-x;branch=z9hG4bK-1;rport=9;received=192.0.2.7", "192.0.2.7"},
    {"rport inside quotes is no rport", "SIP/2.0/UDP 10.0.0.5;x=\"a;rport\"", "192.0.2.7", 9,
     "SIP/2.0/UDP 10.0.0.5;x=\"a;rport\";rport=9;received=192.0.2.7", "192.0.2.7"},
    {"rport with a value and blanks, same host", "SIP/2.0/UDP 192.0.2.7:5060; rport=1 ", "192.0.2.7", 5070,
     "SIP/2.0/UDP 192.0.2.7:5060;rport=5070", ""},
    {"tab before the sent-by, rport rebuilt with a space", "SIP/2.0/UDP\t10.0.0.5:5060;rport", "192.0.2.7", 7,
     "SIP/2.0/UDP 10.0.0.5:5060;rport=7;received=192.0.2.7", "192.0.2.7"},
};

TEST(via_received_stamp, table)
{
    for (const stamp_case& c : stamp_cases) {
        sip_packet p;
        p.is_request = true;
        p.vias.push_back(str(c.via));
        // This host differs from every source in the table, so a stamp put on the wrong entry
        // would change this text.
        p.vias.push_back(str("SIP/2.0/UDP 10.9.9.9"));
        stamp_via_received(p, ip_adr(string_to_ip(str(c.source)), c.port));
        EXPECT_EQ(text_of(p.vias[0]), c.stamped) << c.label;
        EXPECT_EQ(text_of(p.vias[1]), "SIP/2.0/UDP 10.9.9.9") << c.label;
        // Empty where the source equals the sent-by host, even in the rows where rport=5070 is
        // written.
        EXPECT_EQ(text_of(p.received), c.received) << c.label;
    }
}

// With an empty list there is no top entry to read: the call must return without adding a Via or
// noting a source.
TEST(via_received_stamp, request_without_via_stays_without)
{
    sip_packet p;
    stamp_via_received(p, ip_adr(string_to_ip(str("192.0.2.7")), 5060));
    EXPECT_TRUE(p.vias.empty());
    EXPECT_TRUE(p.received.empty());
}

} // namespace via_received_stamp_test
