// An INVITE of an established dialog: a hold is answered with the mirrored
// direction, reported and supervised with the hold timeout; a resume of an
// SRTP call goes out under a new key and continues as a new RTP stream; a
// refused leg refuses every later INVITE with its code.
#include "runtime/encoding.h"
#include "tests/media/leg_dialog_fixture.h"

namespace leg_dialog_reinvite_test {

// A 30-byte SDES key and salt in base64.
const char* const caller_key = "WnCJ2VZcMXEr9BQNHZ2fAbrwoicK1W7ZKULxe/Wq";

class leg_dialog_reinvite : public leg_dialog_test {
protected:
    // The body of a message without its o= line.
    static std::string body_without_origin(const std::string& text)
    {
        std::string body = body_of(text);
        size_t at = body.find("o=");
        return at == std::string::npos ? body : body.erase(at, body.find("\r\n", at) + 2 - at);
    }
};

struct hold_row {
    const char* setting;    // timeout_hold
    int supervision;
};

TEST_F(leg_dialog_reinvite, a_hold_is_answered_reported_and_supervised_with_the_hold_timeout)
{
    const hold_row rows[] = {{"5", 10}, {"120", 120}};
    int n = 0;
    for (const hold_row& r : rows) {
        SCOPED_TRACE(r.setting);
        set_setting_raw(setting_timeout_hold, str(r.setting));
        std::string call_id = "hold-" + std::to_string(n++);
        int slot = connected_leg(call_id, leg_dialog_offer("sendrecv"));
        call_port& cp = call_ports[slot];
        cp.hold_count = 7;
        events().clear();
        std::string answer = reinvite(cp, call_id, 2, leg_dialog_offer("sendonly", "2"));
        EXPECT_EQ(start_line(answer), "SIP/2.0 200 Ok");
        EXPECT_EQ(header(answer, "CSeq"), "2 INVITE");
        EXPECT_NE(body_of(answer).find("a=recvonly\r\n"), std::string::npos);
        EXPECT_EQ(events(), std::vector<std::string>{"DialogHold " + std::to_string(slot) + " sendonly"});
        EXPECT_TRUE(cp.on_hold);
        EXPECT_EQ(cp.hold_count, 0);
        EXPECT_EQ(cp.rtp_timeout, r.supervision);
        EXPECT_TRUE(timer_is_armed(cp.rtp_timer));
    }
}

TEST_F(leg_dialog_reinvite, a_resume_of_an_srtp_call_goes_out_under_a_new_key_as_a_new_stream)
{
    set_setting_raw(setting_timeout_connected, str("3"));
    int slot = connected_leg("resume", leg_dialog_offer("sendrecv", "1", caller_key));
    call_port& cp = call_ports[slot];
    ASSERT_FALSE(cp.tx_key.empty());
    // The port that receives this leg's media holds a frame of it.
    int other_slot = open_dialog("resume-other", "o1", "o2");
    call_port& other = call_ports[other_slot];
    cp.rtp_destinations.insert(other_slot);
    call_port::open_channel(other, slot, channel_destination);
    call_port::append_frame(other, slot, channel_destination, codec_ulaw, str('x', 160));

    std::string held = reinvite(cp, "resume", 2, leg_dialog_offer("inactive", "2", caller_key));
    EXPECT_NE(body_of(held).find("a=inactive\r\n"), std::string::npos);
    ASSERT_TRUE(cp.on_hold);
    str key = cp.tx_key, ssrc = cp.ssrc;
    std::string version = session_version(held);
    cp.tx_seq = 5;
    cp.talkspurt = true;
    events().clear();

    std::string resumed = reinvite(cp, "resume", 3, leg_dialog_offer("sendrecv", "3", caller_key));
    EXPECT_EQ(start_line(resumed), "SIP/2.0 200 Ok");
    EXPECT_EQ(events(), std::vector<std::string>{"DialogHold " + std::to_string(slot) + " sendrecv"});
    EXPECT_EQ(session_version(resumed), std::to_string(std::stoll(version) + 1));
    EXPECT_NE(body_of(resumed).find("a=sendrecv\r\n"), std::string::npos);
    // The key itself travels only over TLS; our description holds the new one.
    ASSERT_EQ(cp.tx_key.length(), 30);
    EXPECT_NE(cp.tx_key, key);
    std::string crypto = "a=crypto:1 AES_CM_128_HMAC_SHA1_32 inline:" + text_of(base64_encode(cp.tx_key, 1000));
    EXPECT_NE(text_of(cp.local_sdp.print(true)).find(crypto), std::string::npos);
    EXPECT_EQ(cp.srtp[1].master_key, cp.tx_key.left(16));
    EXPECT_EQ(cp.srtp[1].master_salt, cp.tx_key.substr(16, 14));
    // A new stream: new SSRC, sequence numbers from 16384 plus 15 random bits,
    // marker bit next.
    ASSERT_EQ(cp.ssrc.length(), 4);
    EXPECT_NE(cp.ssrc, ssrc);
    EXPECT_GE(cp.tx_seq, 16384u);
    EXPECT_LE(cp.tx_seq, 16384u + 32767u);
    EXPECT_FALSE(cp.talkspurt);
    EXPECT_FALSE(cp.on_hold);
    EXPECT_EQ(other.channels[call_port::find_channel(other, slot, channel_destination)].count(), 0);
    EXPECT_EQ(cp.rtp_timeout, 10);
}

TEST_F(leg_dialog_reinvite, a_plain_call_resumes_without_a_new_stream)
{
    int slot = connected_leg("plain", leg_dialog_offer("sendrecv"));
    call_port& cp = call_ports[slot];
    EXPECT_TRUE(cp.tx_key.empty());
    reinvite(cp, "plain", 2, leg_dialog_offer("recvonly", "2"));
    EXPECT_TRUE(cp.on_hold);
    str ssrc = cp.ssrc;
    cp.tx_seq = 5;
    reinvite(cp, "plain", 3, leg_dialog_offer("sendrecv", "3"));
    EXPECT_FALSE(cp.on_hold);
    EXPECT_EQ(cp.ssrc, ssrc);
    EXPECT_EQ(cp.tx_seq, 5u);
}

// Hold, the same hold again, resume, the same resume again, hold: each
// answer's o= version is one more than the last answer's exactly when the
// rest of its description changed (RFC 3264 8).
TEST_F(leg_dialog_reinvite, the_session_version_grows_exactly_when_the_answer_changes)
{
    int slot = connected_leg("versions", leg_dialog_offer("sendrecv"));
    call_port& cp = call_ports[slot];
    // The first hold changes the answer of the call's set-up (sendrecv).
    std::string last_body;
    long long last_version = std::stoll(text_of(cp.sent_sdp_version));
    const char* const directions[] = {"sendonly", "sendonly", "sendrecv", "sendrecv", "inactive", "sendrecv"};
    int cseq = 2;
    for (const char* direction : directions) {
        SCOPED_TRACE(testing::Message() << "offer " << direction << ", CSeq " << cseq);
        std::string answer = reinvite(cp, "versions", cseq, leg_dialog_offer(direction, std::to_string(cseq)));
        cseq++;
        ASSERT_EQ(start_line(answer), "SIP/2.0 200 Ok");
        std::string body = body_without_origin(answer);
        long long version = std::stoll(session_version(answer));
        bool changed = last_body.empty() || body != last_body;
        EXPECT_EQ(version, changed ? last_version + 1 : last_version) << body;
        last_body = body;
        last_version = version;
    }
}

TEST_F(leg_dialog_reinvite, a_call_in_description_pass_through_is_only_supervised_as_held)
{
    set_setting_raw(setting_timeout_hold, str("4"));
    int slot = connected_leg("pass", leg_dialog_offer("sendrecv"));
    call_port& cp = call_ports[slot];
    cp.sdp_passthrough = 1;
    sip_packet invite = dialog_request("INVITE", "pass", 2, "", "application/sdp", leg_dialog_offer("sendonly", "2"));
    call_port_process_sdp(cp, invite.sdps.front(), true);
    call_port_handle_in_dialog(cp, invite);
    EXPECT_EQ(cp.rtp_timeout, 10);
    EXPECT_TRUE(cp.invite_done);
    // The other leg's description answers it: this one neither answers nor holds.
    EXPECT_TRUE(events().empty());
    EXPECT_FALSE(cp.on_hold);
}

TEST_F(leg_dialog_reinvite, a_refused_leg_refuses_a_later_invite_with_its_code)
{
    int slot = ringing_leg("busy", leg_dialog_offer("sendrecv"));
    call_port& cp = call_ports[slot];
    cp.state_code = 486;
    cp.state_reason = str("Busy Here");
    cp.invite_done = true;
    deliver(cp, dialog_request("INVITE", "busy", 2, "", "application/sdp", leg_dialog_offer("sendrecv")));
    std::vector<std::string> got = caller->drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(start_line(got[0]), "SIP/2.0 486 Busy Here");
    EXPECT_EQ(header(got[0], "CSeq"), "2 INVITE");
    EXPECT_TRUE(events().empty());
}

} // namespace leg_dialog_reinvite_test
