// The parser: start lines, folding, compact names, lists, bodies and multipart
// bodies, and the fixture INVITE with all of them at once.
#include <gtest/gtest.h>

#include <cstring>

#include "sip/sip_packet.h"
#include "sip_test_util.h"

namespace {

std::string fixture()
{
    return read_test_file(sip_test_path("fixtures/invite_folded_compact_multipart.sip"));
}

TEST(sip_parser, fixture_invite_with_folding_compact_names_and_multipart_body)
{
    sip_packet m(str_of(fixture()));
    EXPECT_TRUE(m.is_request);
    EXPECT_EQ(text_of(m.method), "INVITE");
    EXPECT_EQ(text_of(m.request_uri.get_text()), "sip:+4930123@pbx.example.com;user=phone");
    ASSERT_EQ(m.vias.size(), 2u);
    EXPECT_EQ(text_of(m.vias[0]), "SIP/2.0/UDP 192.0.2.10:5060;branch=z9hG4bK-776asdhds;rport");
    // The folded line is joined without a blank.
    EXPECT_EQ(text_of(m.vias[1]), "SIP/2.0/TCP gw1.example.net;branch=z9hG4bK-77ef4c2312983.1");
    EXPECT_EQ(text_of(m.from.display_name()), "Alice, A.");
    EXPECT_EQ(text_of(m.from.tag()), "1928301774");
    EXPECT_EQ(text_of(m.from.uri().get_text()), "sip:+4930999@gw1.example.net");
    EXPECT_EQ(text_of(m.to.uri().get_text()), "sip:+4930123@pbx.example.com;user=phone");
    EXPECT_EQ(text_of(m.call_id), "a84b4c76e66710@gw1.example.net");
    EXPECT_EQ(m.cseq, 314159u);
    EXPECT_EQ(text_of(m.cseq_method), "INVITE");
    EXPECT_EQ(m.max_forwards, 69);
    ASSERT_EQ(m.contacts.size(), 1u);
    EXPECT_EQ(text_of(m.contacts[0].uri().get_text()), "sip:alice@192.0.2.10:5060;transport=udp");
    // One description and one other body; the type is the last part's.
    ASSERT_EQ(m.sdps.size(), 1u);
    ASSERT_EQ(m.bodies.size(), 1u);
    EXPECT_EQ(text_of(m.content_type), "application/ISUP; version=itu-t92+");
    EXPECT_EQ(text_of(m.sdps[0].connection_address), "192.0.2.10");
    ASSERT_EQ(m.sdps[0].media.size(), 1u);
    EXPECT_EQ(text_of(m.sdps[0].media[0].port), "49170");
    EXPECT_EQ(m.bodies[0].at(0), 0x01);
    EXPECT_EQ(m.bodies[0].length(), 21);     // 19 ISUP bytes and the line break before the delimiter
    // k stays compact in the generic list; Supported keeps its folded value.
    EXPECT_EQ(text_of(m.get_header("k", str::null)), "100rel");
    EXPECT_EQ(text_of(m.get_header(c_supported, "k")), "100rel");
    EXPECT_EQ(text_of(m.get_header(c_supported, str::null)), "timer,replaces");
    EXPECT_EQ(text_of(m.get_header(c_mime_version, str::null)), "1.0");
    EXPECT_EQ(m.headers.size(), 3u);
}

struct start_line_case {
    const char* text;
    bool request;
    const char* method;
    const char* uri;
    int code;
    const char* reason;
};

TEST(sip_parser, start_lines)
{
    const start_line_case cases[] = {
        {"SIP/2.0 486 Busy Here\r\n\r\n", false, "SIP/2.0", "", 486, "Busy Here"},
        {"SIP/2.0   180    Ringing  now \r\n\r\n", false, "SIP/2.0", "", 180, "Ringing  now"},
        {"SIP/2.0 abc Odd\r\n\r\n", false, "SIP/2.0", "", 0, "Odd"},
        // A code that does not fit is no code, not a wrapped one (2^32 + 200).
        {"SIP/2.0 4294967496 OK\r\n\r\n", false, "SIP/2.0", "", 0, "OK"},
        {"SIP/2.0 1000 Big\r\n\r\n", false, "SIP/2.0", "", 0, "Big"},
        {"SIP/2.0\r\n\r\n", false, "SIP/2.0", "", 0, ""},
        {"sip/2.0 200 OK\r\n\r\n", true, "sip/2.0", "200", 0, ""},
        {"OPTIONS  sip:a@b   SIP/2.0\r\n\r\n", true, "OPTIONS", "sip:a@b", 0, ""},
        {"INVITE\r\n\r\n", true, "INVITE", "", 0, ""},
        {"ext-.!%*_+`'~ sip:x SIP/2.0\r\n\r\n", true, "ext-.!%*_+`'~", "sip:x", 0, ""},
    };
    for (const start_line_case& c : cases) {
        sip_packet m{str(c.text)};
        EXPECT_EQ(m.is_request, c.request) << c.text;
        EXPECT_EQ(text_of(m.method), c.method) << c.text;
        EXPECT_EQ(text_of(m.request_uri.get_text()), c.uri) << c.text;
        EXPECT_EQ(m.code, c.code) << c.text;
        EXPECT_EQ(text_of(m.reason), c.reason) << c.text;
        EXPECT_TRUE(m.headers.empty() && m.vias.empty() && m.contacts.empty()) << c.text;
        EXPECT_TRUE(m.call_id.empty() && m.from.empty() && m.sdps.empty() && m.bodies.empty()) << c.text;
    }
}

struct header_case {
    const char* lines;      // header lines after "OPTIONS sip:x SIP/2.0\r\n"
    const char* call_id;
    int vias;
    int contacts;
    const char* generic;    // "name=value|..." of the generic list
};

TEST(sip_parser, header_lines)
{
    const header_case cases[] = {
        // Folding with a tab: the pieces join without a blank.
        {"Call-ID: abc\r\n\tdef\r\n\r\n", "abcdef", 0, 0, ""},
        // Two Via headers, the second with two values: three entries.
        {"Via: SIP/2.0/UDP a\r\nv: SIP/2.0/UDP b, SIP/2.0/TCP c\r\n\r\n", "", 3, 0, ""},
        // Compact names are stored like their long forms; k and s stay generic.
        {"i: x1\r\nm: <sip:a@b>\r\nk: timer\r\ns: subj\r\n\r\n", "x1", 0, 1, "k=timer|s=subj"},
        {"Contact: \"a,b\" <sip:a@h;x=1,2>, <sip:b@h>\r\n\r\n", "", 0, 2, ""},
        {"Contact: , ,  \r\n\r\n", "", 0, 0, ""},
        // A line without a colon is a name without value; colons and blanks only are dropped.
        {"Odd line here\r\n::: \r\n::X-A:::b:c\r\n\r\n", "", 0, 0, "Odd line here=|X-A=b:c"},
        // A continuation with nothing pending starts a line of its own.
        {"  X-Lone: 1\r\n\r\n", "", 0, 0, "X-Lone=1"},
        // The last Call-ID wins; LF-only line ends are lines too.
        {"Call-ID: one\nCall-ID: two\n\n", "two", 0, 0, ""},
        // CR alone, LF CR and CR LF each end one line; CR CR are two ends.
        {"X-A: 1\rX-B: 2\r\r", "", 0, 0, "X-A=1|X-B=2"},
        {"X-A: 1\n\rX-B: 2\n\r\n\rX-C: 3\r\n", "", 0, 0, "X-A=1|X-B=2"},
        {"X-A: 1\r\r\nX-B: 2\r\n\r\n", "", 0, 0, "X-A=1"},
        // Several continuations, after LF-only ends too; blanks alone add nothing.
        {"X-A: one\n two\n\tthree\r\nX-B:\r\n  \r\n\r\n", "", 0, 0, "X-A=onetwothree|X-B="},
        // The head may end with the text, with or without a last line end.
        {"X-A: 1\r\nX-B: 2", "", 0, 0, "X-A=1|X-B=2"},
        {"X-A: 1\r\nX-B: 2\r\n", "", 0, 0, "X-A=1|X-B=2"},
        {"X-A: 1\r\n X-B: 2\r", "", 0, 0, "X-A=1X-B: 2"},
    };
    for (const header_case& c : cases) {
        sip_packet m(str("OPTIONS sip:x SIP/2.0\r\n") + str(c.lines));
        EXPECT_EQ(text_of(m.call_id), c.call_id) << c.lines;
        EXPECT_EQ((int)m.vias.size(), c.vias) << c.lines;
        EXPECT_EQ((int)m.contacts.size(), c.contacts) << c.lines;
        std::string generic;
        for (const sip_header& h : m.headers)
            generic += (generic.empty() ? "" : "|") + text_of(h.name) + "=" + text_of(h.value);
        EXPECT_EQ(generic, c.generic) << c.lines;
    }
}

TEST(sip_parser, the_body_starts_after_the_blank_line_whatever_ends_the_lines)
{
    for (const char* head_end : {"\r\n\r\n", "\n\n", "\r\r", "\n\r\n\r", "\r\n \r\n\r\n", "\r\r\n"}) {
        sip_packet m(str("MESSAGE sip:x SIP/2.0\r\nContent-Type: text/plain\r\nContent-Length: 5") + str(head_end) +
                     str("a\r\nbc"));
        ASSERT_EQ(m.bodies.size(), 1u) << head_end;
        EXPECT_EQ(text_of(m.bodies[0]), "a\r\nbc") << head_end;
        EXPECT_EQ(text_of(m.content_type), "text/plain") << head_end;
    }
}

TEST(sip_parser, bodies)
{
    const char* sdp_text = "v=0\r\no=- 1 1 IN IP4 1.2.3.4\r\ns=-\r\nc=IN IP4 1.2.3.4\r\nt=0 0\r\nm=audio 4000 RTP/AVP 0\r\n";
    std::string mixed = std::string("--b1\r\nContent-Type: application/sdp\r\n\r\n") + sdp_text +
                        "--b1\r\nContent-Type: application/isup\r\n\r\nISUP\r\n--b1--\r\n";
    std::string mixed_len = std::to_string(mixed.size());
    std::string sdp_len = std::to_string(strlen(sdp_text));
    std::string compact_part = "--q\r\nc: text/plain\r\n\r\nfirst\r\n--q\r\n\r\nsecond\r\n--q--";
    // The last part has no closing delimiter: it is not taken.
    std::string open_mixed = std::string("--b1\r\nContent-Type: application/isup\r\n\r\nISUP\r\n") +
                             "--b1\r\nContent-Type: application/sdp\r\n\r\n" + sdp_text;
    const struct {
        std::string head, body;
        int sdps, bodies;
        std::string first_body, content_type;
    } cases[] = {
        // No Content-Length: the body is ignored.
        {"Content-Type: application/sdp\r\n", sdp_text, 0, 0, "", "application/sdp"},
        // Content-Length 0 with text after the blank line: no body.
        {"Content-Length: 0\r\nContent-Type: text/plain\r\n", "trailing", 0, 0, "", "text/plain"},
        {"l: " + sdp_len + "\r\nc: Application/SDP ; x=1\r\n", sdp_text, 1, 0, "", "Application/SDP ; x=1"},
        // A shorter Content-Length cuts; a longer one takes what there is.
        {"Content-Length: 3\r\n", "hello", 0, 1, "hel", ""},
        {"Content-Length: 99\r\n", "hello", 0, 1, "hello", ""},
        {"Content-Length: -4\r\n", "hello", 0, 0, "", ""},
        {"Content-Length: 5\r\nContent-Length: 2\r\n", "hello", 0, 1, "he", ""},
        {"Content-Length: " + mixed_len + "\r\nContent-Type: multipart/mixed;boundary=b1\r\n", mixed, 1, 1, "ISUP\r\n",
         "application/isup"},
        // A quoted boundary; a part whose type is named c keeps the type before it
        // (here the multipart type), so both parts are plain bodies.
        {"Content-Length: " + std::to_string(compact_part.size()) +
             "\r\nContent-Type: multipart/mixed; boundary=\"q\"\r\n",
         compact_part, 0, 2, "first\r\n", "multipart/mixed; boundary=\"q\""},
        {"Content-Length: " + std::to_string(open_mixed.size()) + "\r\nContent-Type: multipart/mixed;boundary=b1\r\n",
         open_mixed, 0, 1, "ISUP\r\n", "application/isup"},
    };
    for (const auto& c : cases) {
        sip_packet m(str_of("MESSAGE sip:x SIP/2.0\r\n" + c.head + "\r\n" + c.body));
        EXPECT_EQ((int)m.sdps.size(), c.sdps) << c.head;
        EXPECT_EQ((int)m.bodies.size(), c.bodies) << c.head;
        if (!m.bodies.empty()) {
            EXPECT_EQ(text_of(m.bodies[0]), c.first_body) << c.head;
        }
        EXPECT_EQ(text_of(m.content_type), c.content_type) << c.head;
    }
}

TEST(sip_parser, a_part_without_its_blank_line_adds_no_content)
{
    std::string body = "--b\r\nContent-Type: text/plain\r\n--b\r\nContent-Type: text/x\r\n\r\nthere\r\n--b--";
    sip_packet m(str_of("MESSAGE sip:x SIP/2.0\r\nContent-Type: multipart/mixed;boundary=b\r\nContent-Length: " +
                        std::to_string(body.size()) + "\r\n\r\n" + body));
    ASSERT_EQ(m.bodies.size(), 1u);
    EXPECT_EQ(text_of(m.bodies[0]), "there\r\n");
    EXPECT_EQ(text_of(m.content_type), "text/x");
}

TEST(sip_parser, set_text_overwrites_what_the_new_text_has_and_appends_lists)
{
    sip_packet m{str("INVITE sip:a@b SIP/2.0\r\nCall-ID: 1\r\nVia: SIP/2.0/UDP a\r\nExpires: 60\r\n\r\n")};
    m.set_text("INVITE sip:c@d SIP/2.0\r\nVia: SIP/2.0/UDP b\r\nCall-ID: 2\r\n\r\n");
    EXPECT_EQ(text_of(m.call_id), "2");
    EXPECT_EQ(text_of(m.expires), "60");
    EXPECT_EQ(m.vias.size(), 2u);
    EXPECT_EQ(text_of(m.request_uri.get_text()), "sip:c@d");
    sip_packet empty;
    empty.set_text(str());
    EXPECT_TRUE(empty.method.empty());
}

TEST(sip_parser, cseq_numbers_below_2_to_the_31_and_never_wrapped)
{
    struct row {
        const char* value;
        uint32_t number;
        const char* method;
    };
    const row rows[] = {
        {"2147483647 INVITE", 2147483647u, "INVITE"},       // ten digits, the largest
        {"0000000000000042 INVITE", 42, "INVITE"},
        {"7\tBYE", 7, "BYE"},                               // LWS may be a tab
        {"7 \t ACK", 7, "ACK"},
        {"2147483648 INVITE", 0, "INVITE"},                 // 2^31
        {"4294967297 INVITE", 0, "INVITE"},                 // 2^32 + 1 would wrap to 1
        {"99999999999999999999 INVITE", 0, "INVITE"},
        {"12x INVITE", 0, "INVITE"},
    };
    for (const row& r : rows) {
        sip_packet m(str("OPTIONS sip:x SIP/2.0\r\nCSeq: ") + str(r.value) + str("\r\n\r\n"));
        EXPECT_EQ(m.cseq, r.number) << r.value;
        EXPECT_EQ(text_of(m.cseq_method), r.method) << r.value;
    }
}

TEST(sip_parser, add_header_line_cuts_as_the_parser_does)
{
    sip_packet m;
    m.add_header_line("  f :  <sip:a@b>;tag=9 ");
    m.add_header_line("X-Thing::: a:b ");
    m.add_header_line("CSeq: abc REGISTER");
    m.add_header_line("Max-Forwards: x");
    EXPECT_EQ(text_of(m.from.tag()), "9");
    EXPECT_EQ(text_of(m.get_header("x-thing", str::null)), "a:b");
    EXPECT_EQ(m.cseq, 0u);
    EXPECT_EQ(text_of(m.cseq_method), "REGISTER");
    EXPECT_EQ(m.max_forwards, 0);
}

} // namespace
