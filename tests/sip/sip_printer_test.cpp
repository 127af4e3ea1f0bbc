// The printer: header order and compact names, Max-Forwards only in requests,
// Content-Length and Content-Type, the body of descriptions and texts, SRTP
// keys only over TLS, and the reprint of the fixture INVITE.
#include <gtest/gtest.h>

#include "settings/settings.h"
#include "sip/sip_packet.h"
#include "sip_test_util.h"

namespace sip_printer_test {

const ip_adr peer(str((u8)192, (u8)0, (u8)2, (u8)9), 5060);
const sip_transport udp(sip_transport::udp);
const sip_transport tcp(sip_transport::tcp);
const sip_transport tls(sip_transport::tls);

const char* const sdp_with_key =
    "v=0\r\no=- 5 5 IN IP4 192.0.2.1\r\ns=-\r\nc=IN IP4 192.0.2.1\r\nt=0 0\r\nm=audio 4000 RTP/SAVP 0\r\n"
    "a=crypto:1 AES_CM_128_HMAC_SHA1_80 inline:c2VjcmV0c2VjcmV0c2VjcmV0c2VjcmV0c2VjcmV0\r\n";

sip_packet full_request()
{
    sip_packet m{str("OPTIONS sip:b@h SIP/2.0\r\nVia: SIP/2.0/UDP a;branch=z9hG4bK-1\r\nRoute: <sip:r;lr>\r\n"
                     "Record-Route: <sip:rr;lr>\r\nPath: <sip:p;lr>\r\nFrom: <sip:a@h>;tag=1\r\nTo: <sip:b@h>\r\n"
                     "Call-ID: x\r\nCSeq: 2 OPTIONS\r\nContact: <sip:a@10.0.0.1>\r\nX-A: 1\r\nk: timer\r\n"
                     "Expires: 60\r\nContent-Type: text/plain\r\nContent-Length: 4\r\n\r\nbody")};
    return m;
}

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
        EXPECT_EQ(names_joined(text), "v,Route,Record-Route,Path,f,t,i,CSeq,Max-Forwards,m,X-A,k,Expires,c,l")
            << value;
    }
    set_setting_raw(setting_short_header, "yes");
    EXPECT_EQ(header_names(text_of(full_request().print(peer, udp)))[0], "Via");
}

TEST(sip_printer, responses_carry_no_max_forwards_and_an_empty_body_prints_length_zero)
{
    set_setting_raw(setting_short_header, "false");
    sip_packet request = full_request();
    sip_packet response(200, "OK", request);
    response.max_forwards = 12;
    std::string text = text_of(response.print(peer, udp));
    EXPECT_EQ(text.rfind("SIP/2.0 200 OK\r\n", 0), 0u);
    EXPECT_EQ(text.find("Max-Forwards"), std::string::npos);
    EXPECT_EQ(text.find("Content-Type"), std::string::npos);
    EXPECT_EQ(head_value(text, "Content-Length: "), "0");
    EXPECT_EQ(text.substr(text.size() - 4), "\r\n\r\n");
}

TEST(sip_printer, description_first_then_texts_with_their_summed_length)
{
    set_setting_raw(setting_short_header, "false");
    sip_packet m = full_request();
    m.bodies.clear();
    m.sdps.push_back(sdp(str(sdp_with_key)));
    m.bodies.push_back("tail-text");
    std::string text = text_of(m.print(peer, udp));
    std::string body = body_of(text);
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
        EXPECT_EQ(body.substr(body.size() - 21, 3), std::string("\x01\x00\x49", 3));
        sip_packet again(str_of(text));
        EXPECT_TRUE(again == m);
        EXPECT_EQ(again.sdps.size(), 0u);   // one part now, under the ISUP type
        EXPECT_EQ(again.bodies.size(), 1u);
    }
    set_setting_raw(setting_short_header, "true");
    std::string compact = text_of(m.print(peer, udp));
    EXPECT_EQ(head_value(compact, "l: "), std::to_string(body_of(compact).size()));
    EXPECT_EQ(compact.find("Content-Length"), std::string::npos);
    EXPECT_EQ(compact.find("\r\nVia:"), std::string::npos);
}

} // namespace
