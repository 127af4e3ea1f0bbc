// Where a sent message goes: the destination lines written for requests
// (explicit lines, a CANCEL following its INVITE, ENUM, loopback, outbound
// proxy, Route, maddr) and for responses (the top Via with received, rport,
// maddr, a gone stream connection and unknown transports).
#include <gtest/gtest.h>

#include "net/ip_adr.h"
#include "sip/destination_choice.h"
#include "sip/sip_ports.h"
#include "sip_test_util.h"
#include "tests/common/log_capture.h"

namespace destination_choice_test {

// One case of the table: a message given as text, the packet fields set on it before the choice,
// and what must stand in its record and in the message afterwards.
struct row {
    const char* why;
    const char* head;           // start line and headers, "|" between lines
    const char* next_hop;
    const char* explicit_lines; // sip_packet::destinations, "|" between lines
    const char* socket;         // sip_packet::socket
    // When true the Route headers are passed over, so the next hop decides even though a Route is
    // present.
    bool ignore_route;
    const char* udp_binds;      // bind addresses of SIP UDP sockets udp:1, udp:2 ...
    const char* lines;          // expected, "|" between lines; {1}, {2}: port of udp:1, udp:2
    // Expected route_budget: 50, plus 4 for each explicit line, so two explicit lines give 58.
    int budget;
    const char* branch;         // sip_packet::branch afterwards
    const char* log;            // a line that must have been logged, or ""
};

// This INVITE carries no CSeq line, while the CANCEL below names number 1, the number of the
// INVITE records that add_sent_invite() makes.
const char* const invite = "INVITE sip:bob@example.com SIP/2.0";
const char* const cancel = "CANCEL sip:bob@example.com SIP/2.0|CSeq: 1 CANCEL";
const char* const ok = "SIP/2.0 200 OK|Via: ";

// Every row is chosen with four INVITE records of its Call-ID and CSeq, oldest
// first: from tag a1 over UDP to 192.0.2.2; a1 over TCP to 192.0.2.1 with
// branch -inv2; another caller's (tag b9) over TLS; a1 not sent anywhere yet.
const row rows[] = {
    {"explicit lines are all there is, 4 budget each", invite, "sip:proxy", "udp 192.0.2.1 5060|tls 192.0.2.2 5061",
     "", false, "", "udp 192.0.2.1 5060|tls 192.0.2.2 5061", 58, "", ""},
    {"CANCEL follows the newest sent INVITE, then its own URI", cancel, "", "", "", false, "",
     "tcp 192.0.2.1 5060|url sip:bob@example.com", 50, ";branch=z9hG4bK-inv2", ""},
    {"CANCEL of another CSeq finds no INVITE", "CANCEL sip:bob@example.com SIP/2.0|CSeq: 2 CANCEL", "", "", "",
     false, "", "url sip:bob@example.com", 50, "", ""},
    {"an INVITE never follows another request", "INVITE sip:bob@example.com SIP/2.0|CSeq: 1 INVITE", "", "", "",
     false, "", "url sip:bob@example.com", 50, "", ""},
    {"ENUM number", "INVITE sip:+49@h;enum=TRUE SIP/2.0", "", "", "", false, "", "enum 9.4.h", 50, "",
     "Converting phone +49 into 9.4.h"},
    {"ENUM with a letter goes by the URI", "INVITE sip:+49a@h;enum=true SIP/2.0", "", "", "", false, "",
     "url sip:+49a@h;enum=true", 50, "", ""},
    {"loopback by the wildcard socket", invite, "sip:loopback", "", "", false, "127.0.0.2 0.0.0.0",
     "udp 127.0.0.1 {2}", 50, "", ""},
    {"loopback by an IPv6 socket first in name order", invite, "sip:loopback", "", "", false, "::1 127.0.0.1",
     "udp ::1 {1}", 50, "", ""},
    {"loopback without a loopback socket", invite, "sip:loopback", "", "", false, "127.0.0.2", "url ", 50, "", ""},
    {"outbound proxy without scheme", invite, "proxy.example.net:5070", "", "", false, "",
     "url sip:proxy.example.net:5070", 50, "", ""},
    {"first Route", "INVITE sip:bob@example.com SIP/2.0|Route: <sip:r1.example.com;lr>, <sip:r2;lr>", "", "", "",
     false, "", "url sip:r1.example.com;lr", 50, "", ""},
    {"Route ignored, next hop wins", "INVITE sip:bob@example.com SIP/2.0|Route: <sip:r1;lr>", "sips:p.example.com",
     "", "", true, "", "url sips:p.example.com", 50, "", ""},
    {"maddr with TLS and no port", "INVITE sip:bob@example.com;maddr=192.0.2.9;transport=TLS SIP/2.0", "", "", "",
     false, "", "aaaa tls 192.0.2.9 5061|a tls 192.0.2.9 5061", 50, "", ""},
    {"maddr with port, UDP by default", "INVITE sip:bob@example.com:5080;maddr=192.0.2.9 SIP/2.0", "", "", "", false,
     "", "aaaa udp 192.0.2.9 5080|a udp 192.0.2.9 5080", 50, "", ""},
    {"response: received and rport", "SIP/2.0 200 OK|Via: SIP/2.0/UDP 10.0.0.5;received=192.0.2.7;rport=40000", "",
     "", "", false, "", "udp 192.0.2.7 40000", 50, "", ""},
    {"response: rport without received", "SIP/2.0 200 OK|Via: SIP/2.0/UDP 10.0.0.5;rport=40000", "", "", "", false,
     "", "aaaa udp 10.0.0.5 40000|a udp 10.0.0.5 40000", 50, "", ""},
    {"response: received takes 5060 whatever the transport", "SIP/2.0 200 OK|Via: SIP/2.0/TLS host;received=192.0.2.7",
     "", "", "", false, "", "tls 192.0.2.7 5060", 50, "", ""},
    {"response: received with the sent-by port", "SIP/2.0 200 OK|Via: SIP/2.0/tcp h:5090;received=192.0.2.7", "", "",
     "", false, "", "tcp 192.0.2.7 5090", 50, "", ""},
    {"response: TLS sent-by without port", "SIP/2.0 200 OK|Via: SIP/2.0/TLS host", "", "", "", false, "",
     "aaaa tls host 5061|a tls host 5061", 50, "", ""},
    {"response: IPv6 sent-by", "SIP/2.0 200 OK|Via: SIP/2.0/UDP [2001:db8::5]:5062;branch=z9hG4bK-1", "", "", "",
     false, "", "aaaa udp 2001:db8::5 5062|a udp 2001:db8::5 5062", 50, "", ""},
    {"response: unknown transport", "SIP/2.0 200 OK|Via: SIP/2.0/SCTP host", "", "", "", false, "", "", 50, "",
     "Unsupported transport layer in SIP/2.0/SCTP"},
    {"response: gone stream connection", "SIP/2.0 200 OK|Via: SIP/2.0/TCP 10.0.0.5:5060;received=192.0.2.7", "", "",
     "192.0.2.3:5070", false, "", "tcp 192.0.2.3 5070", 50, "", ""},
    {"response: socket name of UDP is no connection", "SIP/2.0 200 OK|Via: SIP/2.0/UDP 10.0.0.5;received=192.0.2.7",
     "", "", "udp:1", false, "", "udp 192.0.2.7 5060", 50, "", ""},
    {"response: maddr with a port that is no number", "SIP/2.0 200 OK|Via: SIP/2.0/UDP h:x;maddr=239.1.1.1", "", "",
     "", false, "", "aaaa udp 239.1.1.1 5060|a udp 239.1.1.1 5060", 50, "", ""},
};

// Turns the one-line notation of the tables into header text: "a|b" becomes a, CRLF, b. No line
// end is added after the last part, so the callers append it along with the remaining headers.
std::string with_crlf(const char* text)
{
    std::string out;
    for (const char* p = text; *p; p++)
        out += *p == '|' ? std::string("\r\n") : std::string(1, *p);
    return out;
}

// Replaces every occurrence by searching again from the start after each change. The new text must
// therefore not contain the searched one, or the loop would not end; port numbers for "{1}" and a
// line feed for "|" meet this.
std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at; (at = text.find(from)) != std::string::npos;)
        text.replace(at, from.size(), to);
    return text;
}

// Adds an INVITE record of Call-ID c1 and CSeq 1, as it would look after sending. Only transport,
// address, From tag and branch differ between the callers; an empty transport and address stand
// for an INVITE that has not gone out. The order of the calls is the age of the records.
void add_sent_invite(const char* transport, const char* address, const char* from_tag, const char* branch)
{
    // pending_packet_make() yields the key of the new record, and the reference lets the fields
    // below be filled in place.
    pending_packet& sent = pending_packets[pending_packet_make(str("c1"), 1)];
    sent.message.set_text(str_of(with_crlf("INVITE sip:bob@example.com SIP/2.0|CSeq: 1 INVITE|Call-ID: c1|") +
                                 "From: <sip:alice@example.com>;tag=" + from_tag + "\r\n\r\n"));
    // The branch is set as a field of its own, since the text above has no Via to take it from; a
    // CANCEL that follows this INVITE has to end up with the same value.
    sent.message.branch = branch;
    sent.transport = sip_transport(str(transport));
    sent.destination = ip_adr(string_to_ip(str(address)), 5060);
}

TEST(destination_choice, lines_of_requests_and_responses)
{
    for (const row& r : rows) {
        // Capture starts again for each row, so a line logged by an earlier row cannot satisfy
        // this one.
        log_capture_start();
        // Records and sockets are globals. A record left from the previous row could be followed
        // by a CANCEL, and a leftover socket could serve as the loopback one.
        pending_packets_clear();
        sip_udp_ports.clear();
        std::string expected = r.lines;
        str binds(r.udp_binds);
        // The list ends at its first empty field, so a row with no bind addresses opens nothing.
        for (int i = 0; !binds.field(i, ' ').empty(); i++) {
            std::string name = "udp:" + std::to_string(i + 1);
            UDP& socket = sip_udp_ports[str(name.c_str())];
            // Port 0 lets the system pick a free port, which is why the tables hold {1} and {2}
            // instead of numbers.
            ASSERT_TRUE(socket.open(0, string_to_ip(binds.field(i, ' ')), false)) << r.why;
            expected = replaced(expected, "{" + std::to_string(i + 1) + "}", std::to_string(socket.get_port()));
        }
        // The order matters: the TCP INVITE has to be newer than the UDP one, and both decoys, the
        // other caller's and the unsent one, newer still.
        add_sent_invite("udp", "192.0.2.2", "a1", ";branch=z9hG4bK-inv1");
        add_sent_invite("tcp", "192.0.2.1", "a1", ";branch=z9hG4bK-inv2");
        add_sent_invite("tls", "192.0.2.4", "b9", ";branch=z9hG4bK-other");
        add_sent_invite("", "", "a1", ";branch=z9hG4bK-unsent");

        // The first CRLF ends the last line of the row's head. From tag a1 and Call-ID c1 tie the
        // message to the two sent INVITEs of the same caller.
        sip_packet message(str_of(with_crlf(r.head) + "\r\nFrom: <sip:alice@example.com>;tag=a1\r\n"
                                                      "To: <sip:bob@example.com>\r\nCall-ID: c1\r\n\r\n"));
        message.next_hop = r.next_hop;
        // Explicit destinations are separated by line feeds inside the packet; only the table
        // writes them with "|".
        message.destinations = str_of(replaced(r.explicit_lines, "|", "\n"));
        message.socket = r.socket;
        message.ignore_route = r.ignore_route;
        // The message gets its own record after the INVITEs, so for a CANCEL the newest record of
        // the call is its own and has to be passed over as well.
        pending_packet& record = pending_packets[pending_packet_make(message.call_id, message.cseq)];
        if (message.is_request)
            choose_request_destinations(message, record);
        else
            choose_response_destinations(message, record);

        std::vector<str> lines(record.destinations.begin(), record.destinations.end());
        EXPECT_EQ(joined(lines), expected) << r.why;
        EXPECT_EQ(record.route_budget, r.budget) << r.why;
        EXPECT_EQ(text_of(message.branch), r.branch) << r.why;
        // An empty log text means that the row makes no demand on the log.
        EXPECT_TRUE(!*r.log || log_capture_has(r.log)) << r.why;
    }
    // Later tests in the same process share these globals, so no record or open socket is left
    // behind.
    pending_packets_clear();
    sip_udp_ports.clear();
    log_up = false;
}

// An INVITE whose transaction ended (its record in the compact form) is still
// followed by its CANCEL: same place, same branch.
TEST(destination_choice, cancel_follows_a_finished_invite)
{
    // One mix of whole and compacted INVITE records, with the place and branch the CANCEL must
    // take from them.
    struct finished_row {
        const char* why;
        bool first_finished;    // the UDP INVITE of tag a1
        bool second_finished;   // the TCP INVITE of tag a1 (newer)
        bool second_sent;       // the TCP INVITE exists
        const char* lines;
        const char* branch;
    };
    // The four rows with both INVITEs expect the same result, so the form of a record must not
    // affect which one counts as newest. The last row has only the UDP INVITE, and its branch
    // -inv1 must come back out of the compact form.
    const finished_row cases[] = {
        {"both whole", false, false, true, "tcp 192.0.2.1 5060|url sip:bob@example.com", ";branch=z9hG4bK-inv2"},
        {"the newer finished", false, true, true, "tcp 192.0.2.1 5060|url sip:bob@example.com", ";branch=z9hG4bK-inv2"},
        {"the older finished", true, false, true, "tcp 192.0.2.1 5060|url sip:bob@example.com", ";branch=z9hG4bK-inv2"},
        {"both finished: the newer", true, true, true, "tcp 192.0.2.1 5060|url sip:bob@example.com", ";branch=z9hG4bK-inv2"},
        {"only the older, finished", true, false, false, "udp 192.0.2.2 5060|url sip:bob@example.com", ";branch=z9hG4bK-inv1"},
    };
    for (const finished_row& c : cases) {
        pending_packets_clear();
        // The Call-ID index is emptied along with the records, so that the lookup starts without
        // entries of the previous case.
        pending_packet_callids.clear();
        add_sent_invite("udp", "192.0.2.2", "a1", ";branch=z9hG4bK-inv1");
        // The record just added is read back from begin(), which relies on pending_packets keeping
        // its newest entry first. Read later, begin() would name another INVITE.
        int first = pending_packets.begin()->first;
        int second = 0;
        if (c.second_sent) {
            add_sent_invite("tcp", "192.0.2.1", "a1", ";branch=z9hG4bK-inv2");
            second = pending_packets.begin()->first;
        }
        // The other caller's INVITE is the newest of the call and stays whole, so a search that
        // ignored the From tag would take it in every case.
        add_sent_invite("tls", "192.0.2.4", "b9", ";branch=z9hG4bK-other");
        // Compacting waits until all INVITEs are added and both keys are known, so only the form
        // of the records differs between the cases and not their order.
        if (c.first_finished)
            pending_packet_compact(first, pending_packets[first]);
        if (c.second_sent && c.second_finished)
            pending_packet_compact(second, pending_packets[second]);
        sip_packet message(str_of(with_crlf(cancel) + "\r\nFrom: <sip:alice@example.com>;tag=a1\r\n"
                                                      "To: <sip:bob@example.com>\r\nCall-ID: c1\r\n\r\n"));
        // The CANCEL's record is made last, as when a call is given up after its INVITE
        // transaction has ended.
        pending_packet& record = pending_packets[pending_packet_make(message.call_id, message.cseq)];
        choose_request_destinations(message, record);
        std::vector<str> lines(record.destinations.begin(), record.destinations.end());
        EXPECT_EQ(joined(lines), c.lines) << c.why;
        EXPECT_EQ(text_of(message.branch), c.branch) << c.why;
    }
    pending_packets_clear();
    pending_packet_callids.clear();
}

} // namespace destination_choice_test
