// A leg's own responses and its hang-up as the peer receives them: a final
// response goes once per INVITE, reliable provisional responses count RSeq
// within their INVITE, a response to another request only to the request
// meant, and a hang-up ends the leg the way its state asks, once.
#include "media/leg_answers.h"
#include "media/codec_negotiation.h"
#include "media/leg_sdp.h"
#include "tests/media/leg_fixture.h"

namespace leg_answers_test {

// Fixture for a leg's answers towards its caller, a peer with a real socket. The tests put a
// request into the leg by hand, call the sending function directly and then read what reached the
// peer. GoogleTest builds a new fixture object for each test, so no test sees messages left over
// from another one.
class leg_answers : public leg_test {
protected:
    std::unique_ptr<leg_peer> caller = std::make_unique<leg_peer>();

    // A request of the caller, its Via naming the caller's socket.
    sip_packet caller_request(const char* method, const char* call_id, uint32_t cseq)
    {
        return request_from(*caller, method, call_id, cseq);
    }
    // An inbound leg holding the caller's INVITE.
    int ringing_inbound(const char* call_id)
    {
        // The leg answers whatever request it holds, so the INVITE has to be stored as held_invite
        // before a response can be sent. CSeq 1 leaves room for a later INVITE with CSeq 2 in the
        // same dialog.
        sip_packet invite = caller_request("INVITE", call_id, 1);
        int slot = inbound_leg(call_id, invite);
        call_ports[slot].held_invite = invite;
        return slot;
    }
};

// A provisional response may be repeated, a final one may not: of the four sends below, both 180s
// arrive but only the first 486. The drain also empties the peer, so the check after the second
// INVITE sees new messages only.
TEST_F(leg_answers, a_final_response_goes_once_per_invite)
{
    call_port& cp = call_ports[ringing_inbound("once")];
    call_port_send_response(cp, 180, str("Ringing"));
    call_port_send_response(cp, 180, str("Ringing"));
    call_port_send_response(cp, 486, str("Busy Here"));
    call_port_send_response(cp, 486, str("Busy Here"));
    EXPECT_EQ(caller->drain_start_lines(), (std::vector<std::string>{"SIP/2.0 180 Ringing", "SIP/2.0 180 Ringing",
                                                         "SIP/2.0 486 Busy Here"}));
    // A new INVITE of the dialog may get the same code again.
    cp.held_invite = caller_request("INVITE", "once", 2);
    call_port_send_response(cp, 486, str("Busy Here"));
    EXPECT_EQ(caller->drain_start_lines(), std::vector<std::string>{"SIP/2.0 486 Busy Here"});
}

// Five responses go out. The 180 sent before the peer is marked as supporting reliable responses
// has no RSeq, and neither has the 100 sent after it. The next 180 and 183 get 1 and 2, and the
// 183 to the INVITE with CSeq 2 starts again at 1.
TEST_F(leg_answers, reliable_provisional_responses_count_rseq_within_their_invite)
{
    call_port& cp = call_ports[ringing_inbound("rel")];
    cp.picture = str("http://pics.example/a.png");
    call_port_send_response(cp, 180, str("Ringing"));
    cp.peer_caps.reliable_provisional = true;
    call_port_send_response(cp, 100, str("Trying"));
    call_port_send_response(cp, 180, str("Ringing"));
    call_port_send_response(cp, 183, str("Session Progress"));
    cp.held_invite = caller_request("INVITE", "rel", 2);
    call_port_send_response(cp, 183, str("Session Progress"));
    std::vector<std::string> got = caller->drain();
    ASSERT_EQ(got.size(), 5u);
    const struct {
        const char* require;
        const char* rseq;
    } expected[] = {{"", ""}, {"", ""}, {"100rel", "1"}, {"100rel", "2"}, {"100rel", "1"}};
    // The size check above ends the test on a mismatch, so the index stays within the five
    // expected rows.
    for (size_t i = 0; i < got.size(); i++) {
        SCOPED_TRACE(start_line(got[i]));
        EXPECT_EQ(header(got[i], "Require"), expected[i].require);
        EXPECT_EQ(header(got[i], "RSeq"), expected[i].rseq);
        EXPECT_EQ(header(got[i], "Call-Info"), "<http://pics.example/a.png>;purpose=icon");
        EXPECT_NE(header(got[i], "Supported"), "");
        EXPECT_NE(header(got[i], "Contact"), "");
    }
}

TEST_F(leg_answers, a_response_goes_only_to_the_request_meant)
{
    call_port& cp = call_ports[ringing_inbound("held")];
    cp.held_request = caller_request("INFO", "held", 5);
    // Number and method must both match the held request, which is 5 INFO. Here the number
    // differs, in the next call the method does, and neither sends anything.
    call_port_answer_request(cp, 200, str("Ok"), 4, str("INFO"), str::null, str::null);
    call_port_answer_request(cp, 200, str("Ok"), 5, str("BYE"), str::null, str::null);
    EXPECT_TRUE(caller->drain().empty());
    // A provisional answer reaches the caller but leaves the request held, so the final answer can
    // still follow.
    call_port_answer_request(cp, 100, str("Trying"), 5, str("INFO"), str::null, str::null);
    EXPECT_FALSE(cp.held_request.method.empty());
    // The last two arguments add one header, name and value; the calls with str::null add none.
    call_port_answer_request(cp, 200, str("Ok"), 5, str("INFO"), str("Record"), str("on"));
    // The final answer clears the held request, and an empty method is how that shows.
    EXPECT_TRUE(cp.held_request.method.empty());
    std::vector<std::string> got = caller->drain();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(start_line(got[1]), "SIP/2.0 200 Ok");
    EXPECT_EQ(header(got[1], "Record"), "on");
    EXPECT_EQ(header(got[1], "CSeq"), "5 INFO");
    // Once answered finally, a repeated answer finds nothing held.
    call_port_answer_ok(cp, caller_request("INFO", "held", 5));
    EXPECT_TRUE(caller->drain().empty());
}

TEST_F(leg_answers, a_hangup_ends_the_leg_as_its_state_asks_and_only_once)
{
    {
        SCOPED_TRACE("ringing inbound leg without a final decision");
        call_port& cp = call_ports[ringing_inbound("h-ring")];
        // 180 is no final decision, so the hang-up chooses 480 itself and stores it as the leg's
        // state.
        cp.state_code = 180;
        EXPECT_FALSE(call_port_hangup(cp, str("nomedia")));
        EXPECT_EQ(caller->drain_start_lines(), std::vector<std::string>{"SIP/2.0 480 Temporarily Unavailable"});
        EXPECT_EQ(cp.state_code, 480);
        EXPECT_EQ(text_of(cp.hangup_reason), "nomedia");
        EXPECT_EQ(text_of(cp.quality_times.hangup_side), "OR");
        EXPECT_EQ(cp.rtp_timeout, 8);
        // The result tells whether the leg had already been hung up: false the first time, true
        // now. The second call sends nothing and the first reason stays.
        EXPECT_TRUE(call_port_hangup(cp, str("bye")));
        EXPECT_TRUE(caller->drain().empty());
        EXPECT_EQ(text_of(cp.hangup_reason), "nomedia");
    }
    {
        SCOPED_TRACE("inbound leg refused by the application");
        call_port& cp = call_ports[ringing_inbound("h-busy")];
        // With a final code already decided, the hang-up sends that code and its reason text
        // instead of 480.
        cp.state_code = 486;
        cp.state_reason = str("Busy Here");
        call_port_hangup(cp, hangup_reason_bye);
        EXPECT_EQ(caller->drain_start_lines(), std::vector<std::string>{"SIP/2.0 486 Busy Here"});
    }
    leg_peer callee;
    {
        // Once the call is answered there is no INVITE left to refuse, so the leg ends with a BYE
        // request of its own.
        SCOPED_TRACE("answered leg");
        call_port& cp = call_ports[answered_leg(callee, "h-ans")];
        cp.connect_time = rtimestamp::now();
        call_port_hangup(cp, hangup_reason_bye);
        EXPECT_FALSE(callee.receive_method("BYE").empty());
    }
    {
        SCOPED_TRACE("outbound leg ringing, its ring timer runs out");
        int slot = call_port_start_outbound_leg(leg_to(callee, "h-out"));
        ASSERT_FALSE(callee.receive_method("INVITE").empty());
        // SIP allows a CANCEL only after a provisional response. The callee sends none in this
        // test, so the flag is set by hand.
        call_ports[slot].provisional_seen = true;   // the callee rings
        // Slot numbers just outside both ends of the range must be ignored and leave the ringing
        // leg alone.
        call_port_cancel_timeout_proc(-1);
        call_port_cancel_timeout_proc(call_port_slots);
        EXPECT_FALSE(call_ports[slot].hung_up);
        // Calling the timer's procedure directly spares the test the wait for the ring timeout.
        call_port_cancel_timeout_proc(slot);
        EXPECT_FALSE(callee.receive_method("CANCEL").empty());
        EXPECT_EQ(text_of(call_ports[slot].hangup_reason), "timeout");
    }
}

// The application has decided on 200, yet the caller gets 415 and the leg is hung up, because the
// offer leaves no usable codec. The offer must be processed before send_connected, which looks at
// the resulting codec list.
TEST_F(leg_answers, answering_without_a_common_codec_refuses_the_call)
{
    call_port& cp = call_ports[ringing_inbound("nocodec")];
    cp.state_code = 200;
    cp.state_reason = str("Ok");
    cp.oa_state = 0;
    // The caller offers only G.723, which this system does not speak.
    call_port_process_sdp(cp,
                          sdp(str("v=0\r\no=- 1 1 IN IP4 10.0.0.5\r\ns=-\r\nc=IN IP4 10.0.0.5\r\nt=0 0\r\n"
                                  "m=audio 4000 RTP/AVP 4\r\n")),
                          false);
    call_port_send_connected(cp);
    EXPECT_EQ(caller->drain_start_lines(), std::vector<std::string>{"SIP/2.0 415 Unsupported Media Type"});
    EXPECT_TRUE(cp.hung_up);
    EXPECT_TRUE(log_capture_has("send_connected: available codec list is empty for nocodec"));
}

} // namespace leg_answers_test
