// SDP pass-through between two bridged legs: a description without audio
// that reaches leg A is offered by leg B to its peer, with B's own relay
// socket as the media port, B's session id and a new version, the
// placeholder address and the directions kept; A's relay socket points at
// A's peer. A refusal of that offer ends the pass-through on both sides, and
// a request passed through gets 100 "Trying" while the other side answers.
#include "media/leg_sdp.h"
#include "media/port_media.h"
#include "runtime/text_tools.h"
#include "tests/media/leg_fixture.h"

namespace port_media_sdp_passthrough_test {

const char* video_only = "v=0\r\no=- 7 8 IN IP4 127.0.0.1\r\ns=x\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n"
                         "m=video 50000 RTP/AVP 96\r\na=rtpmap:96 H264/90000\r\na=sendonly\r\n"
                         "m=image 0 udptl t38\r\n";

class port_media_sdp_passthrough : public leg_test {
protected:
    leg_peer peer_a, peer_b;
    int a = -1, b = -1;

    void SetUp() override
    {
        leg_test::SetUp();
        a = answered_leg(peer_a, "pass-a");
        b = answered_leg(peer_b, "pass-b");
        call_ports[a].state_code = call_ports[b].state_code = 200;
        call_port_connect_ports(call_ports[a], {b});
        call_port_connect_ports(call_ports[b], {a});
        peer_a.drain();
        peer_b.drain();
    }
    static std::string body_line(const std::string& message, const std::string& prefix)
    {
        size_t at = message.find("\r\n" + prefix);
        return at == std::string::npos ? "" : message.substr(at + 2, message.find("\r\n", at + 2) - at - 2);
    }
};

TEST_F(port_media_sdp_passthrough, a_description_without_audio_is_offered_by_the_other_leg)
{
    std::string version_b = text_of(call_ports[b].local_sdp.session_version);
    call_port_process_sdp(call_ports[a], sdp(str(video_only)), false);

    EXPECT_EQ(call_ports[a].sdp_passthrough, 2);
    EXPECT_EQ(call_ports[b].sdp_passthrough, 2);
    ASSERT_EQ(call_ports[a].passthrough.count(2), 1u);
    EXPECT_EQ(call_ports[a].passthrough.at(2).remote, ip_adr(string_to_ip(str("127.0.0.1")), 50000));
    // A rejected stream (port 0) gets no relay.
    EXPECT_EQ(call_ports[a].passthrough.count(1), 0u);
    ASSERT_EQ(call_ports[b].passthrough.count(2), 1u);
    int relay_b = call_ports[b].passthrough.at(2).socket.get_port();
    ASSERT_GT(relay_b, 0);
    // The normal negotiation of A is untouched.
    EXPECT_TRUE(call_ports[a].remote_sdp.media.empty());

    std::string offer = peer_b.receive_method("INVITE");
    ASSERT_FALSE(offer.empty());
    EXPECT_EQ(header(offer, "Call-ID"), "pass-b");
    EXPECT_EQ(body_line(offer, "m=video"), "m=video " + std::to_string(relay_b) + " RTP/AVP 96");
    EXPECT_EQ(body_line(offer, "m=image"), "m=image 0 udptl t38");
    EXPECT_NE(offer.find("a=rtpmap:96 H264/90000\r\na=sendonly\r\n"), std::string::npos) << offer;
    EXPECT_EQ(body_line(offer, "c="), "c=IN IP4 127.0.0.1");
    std::string next = text_of(increment_number_text(str_of(version_b)));
    EXPECT_EQ(body_line(offer, "o="),
              "o=- " + text_of(call_ports[b].local_sdp.session_id) + " " + next + " IN IP4 127.0.0.1");
    EXPECT_EQ(body_line(offer, "s="), "s=-");
}

TEST_F(port_media_sdp_passthrough, a_refused_offer_ends_the_pass_through_on_both_legs)
{
    call_port_process_sdp(call_ports[a], sdp(str(video_only)), false);
    ASSERT_EQ(call_ports[b].sdp_passthrough, 2);
    sip_packet refusal = peer_response(488, "pass-b", "rt", {}, peer_b.uri("3001"));
    refusal.cseq_method = str("INVITE");
    call_port_process_message_sdp(call_ports[b], refusal);
    EXPECT_EQ(call_ports[b].sdp_passthrough, 0);
    EXPECT_EQ(call_ports[a].sdp_passthrough, 0);
    EXPECT_TRUE(log_capture_has("Re-INVITE was rejected"));
}

TEST_F(port_media_sdp_passthrough, a_request_passed_through_gets_trying_at_once)
{
    sip_packet reinvite = peer_a.request("INVITE", "pass-a", 5, "", video_only);
    call_port_process_message_sdp(call_ports[a], reinvite);
    std::string trying = peer_a.receive();
    EXPECT_EQ(start_line(trying), "SIP/2.0 100 Trying");
    EXPECT_EQ(header(trying, "CSeq"), "5 INVITE");
    EXPECT_EQ(call_ports[a].sdp_passthrough, 2);
}

TEST_F(port_media_sdp_passthrough, an_audio_description_of_a_bridged_leg_is_negotiated_as_ever)
{
    const char* audio = "v=0\r\no=- 7 8 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n"
                        "m=audio 40000 RTP/AVP 0\r\na=rtpmap:0 PCMU/8000\r\n";
    call_port_process_sdp(call_ports[a], sdp(str(audio)), false);
    EXPECT_EQ(call_ports[a].sdp_passthrough, 0);
    EXPECT_EQ(call_ports[a].media_address.port, 40000);
    EXPECT_TRUE(peer_b.drain().empty());
}

}
