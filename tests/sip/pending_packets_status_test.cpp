// The status list of pending packet records shown by the web interface.
#include "sip/pending_packets.h"

#include <gtest/gtest.h>

#include "tests/common/text.h"

namespace {

TEST(pending_packets_status, one_line_per_record_newest_first)
{
    pending_packets.clear();
    pending_packet_callids.clear();
    EXPECT_EQ(text_of(format_pending_packets()), "");

    int invite = pending_packet_make(str("status-call"), 0);
    EXPECT_LT(invite, 0);   // the number as stored
    pending_packet& r = *pending_packet_find(invite);
    r.message.is_request = true;
    r.message.method = str("INVITE");
    r.message.request_uri.set(str("sip:192.0.2.1"));
    r.destinations = {str("udp 192.0.2.1 5060"), str("a udp h.test 5060")};
    std::string invite_line = std::to_string(invite) + " 2 INVITE sip:192.0.2.1<br>\r\n";
    EXPECT_EQ(text_of(format_pending_packets()), invite_line);

    int response = pending_packet_make(str("status-call"), 0);
    pending_packet& s = *pending_packet_find(response);
    s.message.code = 486;
    s.message.reason = str("Busy Here");
    EXPECT_EQ(text_of(format_pending_packets()),
              std::to_string(response) + " 0 486 Busy Here<br>\r\n" + invite_line);

    pending_packets.clear();
    pending_packet_callids.clear();
}

// The list is shown on a web page; a Request-URI can carry text from outside.
TEST(pending_packets_status, markup_from_outside_is_escaped)
{
    pending_packets.clear();
    pending_packet_callids.clear();
    int number = pending_packet_make(str("status-call"), 0);
    pending_packet& r = *pending_packet_find(number);
    r.message.is_request = true;
    r.message.method = str("MESSAGE");
    r.message.request_uri.set(str("sip:<b>x&y</b>@h.test"));
    EXPECT_EQ(text_of(format_pending_packets()),
              std::to_string(number) + " 0 MESSAGE sip:&lt;b&gt;x&amp;y&lt;/b&gt;@h.test<br>\r\n");
    pending_packets.clear();
    pending_packet_callids.clear();
}

} // namespace
