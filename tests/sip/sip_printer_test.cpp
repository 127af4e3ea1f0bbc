// The printer: header order and compact names, Max-Forwards only in requests,
// Content-Length and Content-Type, the body of descriptions and texts, SRTP
// keys only over TLS, the reprint of the fixture INVITE, and the exact bytes
// of a set of printed messages (fixtures/printed/).
#include <gtest/gtest.h>

#include "settings/settings.h"
#include "sip/sip_packet.h"
#include "sip_test_util.h"

namespace sip_printer_test {

const ip_adr peer(str((u8)192, (u8)0, (u8)2, (u8)9), 5060);
const sip_transport udp(sip_transport::udp);
const sip_transport tcp(sip_transport::tcp);
const sip_transport tls(sip_transport::tls);

// The tests search the printed text for the a=crypto line and, in the description test, for the c=
// line, so both have to stay in this form.
const char* const sdp_with_key =
    "v=0\r\no=- 5 5 IN IP4 192.0.2.1\r\ns=-\r\nc=IN IP4 192.0.2.1\r\nt=0 0\r\nm=audio 4000 RTP/SAVP 0\r\n"
    "a=crypto:1 AES_CM_128_HMAC_SHA1_80 inline:c2VjcmV0c2VjcmV0c2VjcmV0c2VjcmV0c2VjcmV0\r\n";

// The text has no Max-Forwards, so the 70 expected below does not come from it. X-A and k both
// land in the generic list; k is not translated to a long name by the parser.
sip_packet full_request()
{
    sip_packet m{str("OPTIONS sip:b@h SIP/2.0\r\nVia: SIP/2.0/UDP a;branch=z9hG4bK-1\r\nRoute: <sip:r;lr>\r\n"
                     "Record-Route: <sip:rr;lr>\r\nPath: <sip:p;lr>\r\nFrom: <sip:a@h>;tag=1\r\nTo: <sip:b@h>\r\n"
                     "Call-ID: x\r\nCSeq: 2 OPTIONS\r\nContact: <sip:a@10.0.0.1>\r\nX-A: 1\r\nk: timer\r\n"
                     "Expires: 60\r\nContent-Type: text/plain\r\nContent-Length: 4\r\n\r\nbody")};
    return m;
}

// Starts behind the start line and stops at the empty line, so a colon in the body is not taken
// for a header. The text must contain a CR LF.
std::vector<std::string> header_names(const std::string& text)
{
    std::vector<std::string> names;
    size_t at = text.find("\r\n") + 2;
    for (;;) {
        size_t end = text.find("\r\n", at);
        if (end == at || end == std::string::npos)
            break;
        names.push_back(text.substr(at, text.find(':', at) - at));
        at = end + 2;
    }
    return names;
}

// One joined string lets a single comparison cover the presence, the order and the number of the
// headers, and a failure shows the whole list.
std::string names_joined(const std::string& text)
{
    std::string out;
    for (const std::string& n : header_names(text))
        out += (out.empty() ? "" : ",") + n;
    return out;
}

TEST(sip_printer, long_names_in_fixed_order)
{
    set_setting_raw(setting_short_header, "false");
    std::string text = text_of(full_request().print(peer, udp));
    // rfind with position 0 can match only at the very start, so this tests a prefix without
    // searching the rest of the text.
    EXPECT_EQ(text.rfind("OPTIONS sip:b@h SIP/2.0\r\n", 0), 0u) << text;
    EXPECT_EQ(names_joined(text),
              "Via,Route,Record-Route,Path,From,To,Call-ID,CSeq,Max-Forwards,Contact,X-A,k,Expires,Content-Type,"
              "Content-Length");
    EXPECT_EQ(head_value(text, "Max-Forwards: "), "70");
    EXPECT_EQ(head_value(text, "CSeq: "), "2 OPTIONS");
    EXPECT_EQ(body_of(text), "body");
}

TEST(sip_printer, short_header_setting_in_any_case_prints_compact_names)
{
    for (const char* value : {"true", "TRUE", "True"}) {
        set_setting_raw(setting_short_header, value);
        std::string text = text_of(full_request().print(peer, udp));
        // Via, From, To, Call-ID, Contact, Content-Type and Content-Length change their names;
        // Route, CSeq, Expires and the others stay long. X-A and k are printed as they are stored,
        // so k looks the same under either setting.
        EXPECT_EQ(names_joined(text), "v,Route,Record-Route,Path,f,t,i,CSeq,Max-Forwards,m,X-A,k,Expires,c,l")
            << value;
    }
    // Any other word than true, here "yes", leaves the long names on.
    set_setting_raw(setting_short_header, "yes");
    EXPECT_EQ(header_names(text_of(full_request().print(peer, udp)))[0], "Via");
}

TEST(sip_printer, responses_carry_no_max_forwards_and_an_empty_body_prints_length_zero)
{
    set_setting_raw(setting_short_header, "false");
    sip_packet request = full_request();
    sip_packet response(200, "OK", request);
    // Set on purpose: even a value in the field must not bring the header into a response.
    response.max_forwards = 12;
    std::string text = text_of(response.print(peer, udp));
    EXPECT_EQ(text.rfind("SIP/2.0 200 OK\r\n", 0), 0u);
    EXPECT_EQ(text.find("Max-Forwards"), std::string::npos);
    EXPECT_EQ(text.find("Content-Type"), std::string::npos);
    EXPECT_EQ(head_value(text, "Content-Length: "), "0");
    // The last header's line end and the empty line are the last four bytes, so nothing follows
    // the head.
    EXPECT_EQ(text.substr(text.size() - 4), "\r\n\r\n");
}

TEST(sip_printer, description_first_then_texts_with_their_summed_length)
{
    set_setting_raw(setting_short_header, "false");
    sip_packet m = full_request();
    // The parsed "body" goes away first; otherwise it would be printed between the description and
    // tail-text.
    m.bodies.clear();
    m.sdps.push_back(sdp(str(sdp_with_key)));
    m.bodies.push_back("tail-text");
    std::string text = text_of(m.print(peer, udp));
    std::string body = body_of(text);
    // The length is worked out from what is printed. The 4 that came with the parsed text would be
    // wrong by now.
    EXPECT_EQ(head_value(text, "Content-Length: "), std::to_string(body.size()));
    EXPECT_EQ(body.rfind("v=0\r\n", 0), 0u);
    EXPECT_EQ(body.substr(body.size() - 9), "tail-text");
    // The description's own address family placeholder is expanded.
    EXPECT_NE(body.find("c=IN IP4 192.0.2.1\r\n"), std::string::npos) << body;
}

TEST(sip_printer, srtp_keys_leave_only_over_tls_for_requests_and_responses)
{
    sip_packet request = full_request();
    request.bodies.clear();
    request.sdps.push_back(sdp(str(sdp_with_key)));
    sip_packet response(200, "OK", request);
    response.sdps.push_back(sdp(str(sdp_with_key)));
    // The plain transports come first and the same object is then printed for TLS. The key must
    // still be there, so print has to leave it out of the text and not remove it from the message.
    for (const sip_packet* m : {&request, &response}) {
        EXPECT_EQ(text_of(m->print(peer, udp)).find("a=crypto"), std::string::npos);
        EXPECT_EQ(text_of(m->print(peer, tcp)).find("a=crypto"), std::string::npos);
        EXPECT_NE(text_of(m->print(peer, tls)).find("a=crypto:1 AES_CM_128_HMAC_SHA1_80 inline:"), std::string::npos);
    }
}

TEST(sip_printer, fixture_reprint_has_the_length_of_its_body)
{
    set_setting_raw(setting_short_header, "false");
    sip_packet m(str_of(read_test_file(sip_test_path("fixtures/invite_folded_compact_multipart.sip"))));
    for (sip_transport t : {udp, tls}) {
        std::string text = text_of(m.print(peer, t));
        std::string body = body_of(text);
        EXPECT_EQ(head_value(text, "Content-Length: "), std::to_string(body.size()));
        EXPECT_EQ(head_value(text, "Content-Type: "), "application/ISUP; version=itu-t92+");
        // The parts run together: the description, then the ISUP bytes.
        EXPECT_EQ(body.rfind("v=0\r\n", 0), 0u);
        // The explicit length 3 is needed because the second byte is a NUL. The 21 bytes are the
        // whole ISUP body, including the line break that stood before its delimiter.
        EXPECT_EQ(body.substr(body.size() - 21, 3), std::string("\x01\x00\x49", 3));
        sip_packet again(str_of(text));
        // The comparison holds although the description of m has become part of a plain body in
        // again, so equality of packets does not depend on how their content is split into sdps
        // and bodies.
        EXPECT_TRUE(again == m);
        EXPECT_EQ(again.sdps.size(), 0u);   // one part now, under the ISUP type
        EXPECT_EQ(again.bodies.size(), 1u);
    }
    set_setting_raw(setting_short_header, "true");
    std::string compact = text_of(m.print(peer, udp));
    EXPECT_EQ(head_value(compact, "l: "), std::to_string(body_of(compact).size()));
    // With compact names on, the long forms must be gone, not printed in addition. The CR LF
    // before Via limits that search to the start of a line.
    EXPECT_EQ(compact.find("Content-Length"), std::string::npos);
    EXPECT_EQ(compact.find("\r\nVia:"), std::string::npos);
}

// Every byte of these transmissions is compared with the text kept in
// fixtures/printed/<name>.sip: parsed and built messages, requests and
// responses, long and compact names, UDP and TLS, IPv4 and IPv6 destinations,
// placeholders in the start line, Via, Contact, other headers and the
// description, fields holding line breaks, several bodies.
sip_packet parsed_invite()
{
    return sip_packet(str_of(read_test_file(sip_test_path("fixtures/invite_folded_compact_multipart.sip"))));
}

// Built through the constructor and the fields, without the parser, so values reach print exactly
// as code set them. The kept texts depend on each value here; a change needs new texts for the
// built_invite rows and, as the response is made from this request, for the response rows.
sip_packet built_invite()
{
    sip_packet m(str("INVITE"), name_addr(str("\"Caller\" <sip:200@pbx.example.com>;tag=a1b2")),
                 name_addr(str("<sip:201@192.0.2.9;user=phone>")), str("c-1@pbx"), str());
    // The placeholder stays in the URI until print, which knows the transport. That way one
    // message serves the UDP, TCP and TLS rows.
    m.request_uri.set("sip:201@192.0.2.9:5062;transport={x-pre-trans}");
    m.vias.push_back("SIP/2.0/{x-pre-trans} pbx.example.com:5060;branch=z9hG4bK-77;rport");
    m.routes.push_back(name_addr(str("<sip:proxy.example.com;lr>")));
    m.contacts.push_back(name_addr(str("<sip:200@pbx.example.com;transport={x-pre-trans}>")));
    m.cseq = 4711;
    m.max_forwards = 69;
    m.add_header("Supported", "100rel, replaces");
    // The line break must come out as two blanks within the value: "line one  Injected: two".
    m.add_header("X-Line", "line one\r\nInjected: two");
    m.content_type = "application/sdp";
    sdp d;
    d.session_id = "123";
    d.session_version = "124";
    d.origin_address = "192.0.2.1";
    d.connection_address = "192.0.2.1";
    m_line audio;
    audio.media = m_line::m_audio;
    audio.port = "4000";
    // The secure profile goes with the a=crypto attribute below. That line is printed in the TLS
    // row and left out in the UDP and TCP rows.
    audio.profile = m_line::m_rtp_savp;
    audio.formats = {"0", "8", "101"};
    audio.attributes = {"a=rtpmap:0 PCMU/8000", "a=rtpmap:101 telephone-event/8000", "a=fmtp:101 0-15",
                        "a=crypto:1 AES_CM_128_HMAC_SHA1_80 inline:c2VjcmV0c2VjcmV0c2VjcmV0c2VjcmV0c2VjcmV0",
                        "a=sendrecv"};
    d.media.push_back(audio);
    m.sdps.push_back(d);
    return m;
}

sip_packet response_with_texts()
{
    sip_packet request = built_invite();
    // These entries have to be added before the response is constructed, since it takes its
    // Record-Route values from the request at that moment.
    request.record_routes.push_back(name_addr(str("<sip:rr1.example.com;lr>")));
    request.record_routes.push_back(name_addr(str("<sip:rr2.example.com;lr;x={x-pre-ipv}>")));
    request.paths.push_back(name_addr(str("<sip:edge.example.com;lr>")));
    // CR and LF in the reason each become a blank, which gives the start line "SIP/2.0 486 Busy
    // Here".
    sip_packet m(486, "Busy\r\nHere", request);
    m.to.set_tag("t9");
    m.expires = "60";
    m.content_type = "multipart/mixed;boundary=b";
    // The two texts are printed back to back with nothing between them and form one multipart
    // body: 40 bytes for the part and 7 for the closing delimiter. The boundary b must match the
    // one in content_type.
    m.bodies.push_back("--b\r\nContent-Type: text/plain\r\n\r\nfirst\r\n");
    m.bodies.push_back("--b--\r\n");
    return m;
}

TEST(sip_printer, transmissions_are_byte_for_byte_the_kept_texts)
{
    // The rows hold references to their destinations, so this address must be declared before them
    // and live as long as they do.
    const ip_adr v6_peer(string_to_ip("2001:db8::9"), 5061);
    struct row {
        const char* name;
        // A function and not a finished message, so each row prints a newly made one and cannot be
        // influenced by the row before.
        sip_packet (*message)();
        const ip_adr& destination;
        sip_transport transport;
        const char* short_header;
    } rows[] = {
        {"parsed_invite_udp", parsed_invite, peer, udp, "false"},
        {"parsed_invite_tls_compact", parsed_invite, peer, tls, "true"},
        {"built_invite_udp", built_invite, peer, udp, "false"},
        {"built_invite_tls_v6", built_invite, v6_peer, tls, "false"},
        {"built_invite_tcp_compact", built_invite, peer, tcp, "true"},
        {"response_udp", response_with_texts, peer, udp, "false"},
        {"response_tls_v6_compact", response_with_texts, v6_peer, tls, "true"},
    };
    for (const row& r : rows) {
        // print reads the setting when it runs, so it has to be set before the call in each row.
        set_setting_raw(setting_short_header, r.short_header);
        std::string printed = text_of(r.message().print(r.destination, r.transport));
        std::string kept = read_test_file(sip_test_path(std::string("fixtures/printed/") + r.name + ".sip"));
        // Reports an empty kept text separately from a difference in bytes.
        EXPECT_FALSE(kept.empty()) << r.name;
        EXPECT_EQ(printed, kept) << r.name;
    }
    // The last row leaves compact names on; the setting outlives the test, so the long names are
    // put back for whatever runs next.
    set_setting_raw(setting_short_header, "false");
}

} // namespace
