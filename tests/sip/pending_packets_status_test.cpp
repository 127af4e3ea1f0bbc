// The status list of pending packet records shown by the web interface.
#include "sip/pending_packets.h"

#include <gtest/gtest.h>

#include "tests/common/text.h"

namespace {

TEST(pending_packets_status, one_line_per_record_newest_first)
{
    // The records and the call-id index are shared by the tests of the program, so both are
    // emptied before and after. A leftover record would add a line to the expected list.
    pending_packets_clear();
    pending_packet_callids.clear();
    EXPECT_EQ(text_of(format_pending_packets()), "");

    int invite = pending_packet_make(str("status-call"), 0);
    EXPECT_LT(invite, 0);   // the number as stored
    pending_packet& r = *pending_packet_find(invite);
    r.message.is_request = true;
    r.message.method = str("INVITE");
    r.message.request_uri.set(str("sip:192.0.2.1"));
    // Two destinations, hence the 2 after the record's number in the expected line. A request goes
    // on with its method and Request-URI, a response with its code and reason.
    r.destinations = {str("udp 192.0.2.1 5060"), str("a udp h.test 5060")};
    std::string invite_line = std::to_string(invite) + " 2 INVITE sip:192.0.2.1<br>\r\n";
    EXPECT_EQ(text_of(format_pending_packets()), invite_line);

    // The same call id and CSeq again still make a record of their own. is_request is left alone
    // here, and the record is listed as a response, above the older one.
    int response = pending_packet_make(str("status-call"), 0);
    pending_packet& s = *pending_packet_find(response);
    s.message.code = 486;
    s.message.reason = str("Busy Here");
    EXPECT_EQ(text_of(format_pending_packets()),
              std::to_string(response) + " 0 486 Busy Here<br>\r\n" + invite_line);

    pending_packets_clear();
    pending_packet_callids.clear();
}

// The list is shown on a web page; a Request-URI can carry text from outside.
TEST(pending_packets_status, markup_from_outside_is_escaped)
{
    pending_packets_clear();
    pending_packet_callids.clear();
    int number = pending_packet_make(str("status-call"), 0);
    pending_packet& r = *pending_packet_find(number);
    r.message.is_request = true;
    r.message.method = str("MESSAGE");
    // The angle brackets and the ampersand must come out as entities, while the <br> that ends the
    // line stays real markup.
    r.message.request_uri.set(str("sip:<b>x&y</b>@h.test"));
    EXPECT_EQ(text_of(format_pending_packets()),
              std::to_string(number) + " 0 MESSAGE sip:&lt;b&gt;x&amp;y&lt;/b&gt;@h.test<br>\r\n");
    pending_packets_clear();
    pending_packet_callids.clear();
}

// A finished record keeps its line (no destination left) in the place of
// its number, among the whole ones.
TEST(pending_packets_status, finished_records_keep_their_line_in_number_order)
{
    pending_packets_clear();
    pending_packet_callids.clear();
    struct row {
        bool request;
        const char* what;   // method or reason
        int code;
        bool finished;
    };
    // The finished records sit between two whole ones. A list that printed one container after the
    // other would therefore get the order wrong, and only a merge by number passes.
    const row rows[] = {{true, "MESSAGE", 0, false},
                        {false, "OK", 200, true},
                        {true, "NOTIFY", 0, true},
                        {false, "Busy Here", 486, false}};
    std::vector<std::string> lines;
    for (const row& c : rows) {
        int number = pending_packet_make(str("status-call"), 7);
        pending_packet& r = *pending_packet_find(number);
        r.message.call_id = str("status-call");
        r.message.cseq = 7;
        r.message.is_request = c.request;
        if (c.request) {
            r.message.method = str(c.what);
            r.message.request_uri.set(str("sip:<b>x&y</b>@h.test"));
            // The expected line is put together before the record is compacted, from the row and
            // the number, so it does not depend on what compaction keeps.
            lines.push_back(std::to_string(number) + " 0 " + c.what + " sip:&lt;b&gt;x&amp;y&lt;/b&gt;@h.test<br>\r\n");
        } else {
            r.message.code = c.code;
            r.message.reason = str(c.what);
            lines.push_back(std::to_string(number) + " 0 " + std::to_string(c.code) + " " + c.what + "<br>\r\n");
        }
        // Compaction moves the record from pending_packets to finished_packets, as the two sizes
        // below show, so r is not used after this call.
        if (c.finished)
            pending_packet_compact(number, r);
    }
    EXPECT_EQ(pending_packets.size(), 2u);
    EXPECT_EQ(finished_packets.size(), 2u);
    std::string expected;
    // The lines were collected oldest first, and the list shows the newest first.
    for (auto line = lines.rbegin(); line != lines.rend(); ++line)
        expected += *line;
    EXPECT_EQ(text_of(format_pending_packets()), expected);
    pending_packets_clear();
    pending_packet_callids.clear();
    // Clearing has to drop the finished records as well, or their two lines would still be listed.
    EXPECT_EQ(text_of(format_pending_packets()), "");
}

} // namespace
