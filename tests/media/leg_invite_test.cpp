// The way of a request into its call leg and the application's state
// decisions, as a caller on a real UDP socket sees them: the policy gate
// holds at most ten requests and answers one 100 Trying, the policy and the
// state are asked once each with the dialog's fields, an ACK only releases
// the INVITE it acknowledges, a request of our own that comes back is a
// loop, and the state codes ring, answer, refuse or cancel the leg once.
#include "media/leg_invite.h"
#include "media/leg_answers.h"
#include "sip/request_router_hooks.h"
#include "tests/media/leg_fixture.h"

namespace leg_invite_test {

struct asked_policy {
    int slot;
    std::string from, to, transport, trunk;
};
std::vector<asked_policy> policies;
std::vector<dialog_state_query> states;

void record_policy(int slot, const str& from, const str& to, const str& transport, const str& trunk)
{
    policies.push_back({slot, text_of(from), text_of(to), text_of(transport), text_of(trunk)});
}
void record_state(const dialog_state_query& q)
{
    states.push_back(q);
}

// The source key of the one registration the store knows ("" for none): a
// request from there was sent by "reg-1".
std::string registration_source;
str leg_invite_registration(const sip_packet& request)
{
    bool from_it = format_transport_address(request.transport.value, request.peer) == str_of(registration_source);
    return from_it ? str("reg-1") : str::null;
}

const char* const offer_pcmu_pcma =
    "v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n"
    "m=audio 40000 RTP/AVP 0 8 101\r\na=rtpmap:101 telephone-event/8000\r\n";
// G.723 only, which this system does not speak.
const char* const offer_g723 =
    "v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\nm=audio 40000 RTP/AVP 4\r\n";

class leg_invite : public leg_test {
protected:
    std::unique_ptr<leg_peer> caller = std::make_unique<leg_peer>();

    void SetUp() override
    {
        leg_test::SetUp();
        set_setting_raw(setting_allow_empty_passwords, str("true"));
        set_log_category(1, true);
        policies.clear();
        states.clear();
        call_port_events.get_dialog_policy = record_policy;
        call_port_events.get_dialog_state = record_state;
        registration_source.clear();
        router_registration_calls.find_request = leg_invite_registration;
    }
    void TearDown() override
    {
        router_registration_calls.find_request = nullptr;
        call_port_events.get_dialog_policy = nullptr;
        call_port_events.get_dialog_state = nullptr;
        leg_test::TearDown();
    }

    // An inbound port opened by the INVITE, nothing asked yet.
    int new_inbound(const char* call_id, const sip_packet& invite)
    {
        int slot = inbound_leg(call_id, invite);
        EXPECT_GE(slot, 0);
        return slot;
    }
};

TEST_F(leg_invite, requests_before_the_policy_wait_ten_at_most_with_one_trying)
{
    sip_packet invite = caller->request("INVITE", "pq", 1, "P-Preferred-Identity: <sip:777@pbx.example>\r\n",
                                       offer_pcmu_pcma);
    call_port& cp = call_ports[new_inbound("pq", invite)];
    call_port_process_invite(cp, invite);
    for (uint32_t cseq = 2; cseq <= 11; cseq++) {
        sip_packet info = caller->request("INFO", "pq", cseq);
        call_port_process_invite(cp, info);
    }
    ASSERT_EQ(policies.size(), 1u);
    EXPECT_EQ(policies[0].slot, cp.index);
    EXPECT_EQ(policies[0].from, "<sip:777@pbx.example>");
    EXPECT_EQ(policies[0].to, "<sip:2001@pbx.example>;tag=ltag");
    EXPECT_EQ(policies[0].transport, "udp:127.0.0.1:" + std::to_string(caller->port));
    EXPECT_EQ(logged_with("Security has").size(), 1u);
    EXPECT_TRUE(log_capture_has("Security has 11 pending packets"));
    ASSERT_EQ(cp.policy_queue.size(), 10u);
    EXPECT_EQ(cp.policy_queue.front().cseq, 2u) << "the oldest, the INVITE, was dropped";
    EXPECT_EQ(cp.policy_queue.back().cseq, 11u);
    std::vector<std::string> got = caller->drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(start_line(got[0]), "SIP/2.0 100 Trying");
    EXPECT_EQ(header(got[0], "CSeq"), "1 INVITE");
    EXPECT_TRUE(states.empty());

    // The policy arrives: the held requests go on to wait for the state, in
    // order, and the state is asked once.
    cp.policy_known = true;
    call_port_replay_policy_queue(cp);
    EXPECT_TRUE(cp.policy_queue.empty());
    ASSERT_EQ(cp.state_queue.size(), 10u);
    EXPECT_EQ(cp.state_queue.front().cseq, 2u);
    EXPECT_EQ(states.size(), 1u);
    EXPECT_TRUE(caller->drain().empty()) << "the 100 Trying went once";
}

TEST_F(leg_invite, the_state_is_asked_once_with_the_dialogs_fields)
{
    const struct {
        const char* privacy_header;
        bool privacy;
    } cases[] = {
        {"Privacy: id;foo\r\n", true},
        {"Privacy: header  id\r\n", true},
        {"Privacy: header;id\r\n", false},   // the item is cut at its ";"
        {"Privacy: identity\r\n", false},
        {"", false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.privacy_header);
        std::string call_id = "sq" + std::to_string(++n);
        states.clear();
        registration_source = "udp:127.0.0.1:" + std::to_string(caller->port);
        sip_packet invite = caller->request("INVITE", call_id.c_str(), 1,
                                           std::string(c.privacy_header) +
                                               "Replaces: abc@x;to-tag=1;from-tag=2\r\n"
                                               "P-Preferred-Identity: <sip:777@pbx.example>\r\n",
                                           offer_pcmu_pcma);
        int slot = new_inbound(call_id.c_str(), invite);
        call_port& cp = call_ports[slot];
        cp.policy_known = true;
        call_port_process_invite(cp, invite);
        sip_packet info = caller->request("INFO", call_id.c_str(), 2);
        call_port_process_invite(cp, info);
        ASSERT_EQ(states.size(), 1u);
        const dialog_state_query& q = states[0];
        EXPECT_EQ(q.slot, slot);
        EXPECT_EQ(text_of(q.sip_id), call_id);
        EXPECT_EQ(text_of(q.from), "\"Bob Smith\" <sip:3001@peer.example>");
        EXPECT_EQ(text_of(q.to), "<sip:2001@pbx.example>");
        EXPECT_EQ(text_of(q.uri), "sip:2001@pbx.example");
        EXPECT_EQ(text_of(q.transport), "udp:127.0.0.1:" + std::to_string(caller->port));
        EXPECT_EQ(q.codec, -1);
        EXPECT_EQ(text_of(q.trunk), "");
        EXPECT_EQ(text_of(q.replaces), "abc@x;to-tag=1;from-tag=2");
        EXPECT_EQ(text_of(q.identity), "<sip:777@pbx.example>");
        EXPECT_EQ(text_of(q.id), "reg-1");
        EXPECT_EQ(q.privacy, c.privacy);
        EXPECT_EQ(cp.state_queue.size(), 2u);
        EXPECT_TRUE(cp.state_queue.front().authenticated) << "a replay is not checked again";
        EXPECT_EQ(caller->drain_start_lines(), std::vector<std::string>{"SIP/2.0 100 Trying"});
        EXPECT_TRUE(policies.empty());
        call_port::release(slot);
    }
}

TEST_F(leg_invite, an_ack_releases_only_the_invite_it_acknowledges)
{
    sip_packet invite = caller->request("INVITE", "ack", 5, "", offer_pcmu_pcma);
    call_port& cp = call_ports[new_inbound("ack", invite)];
    cp.policy_known = cp.state_known = true;
    cp.state_code = 486;
    cp.state_reason = str("Busy Here");
    call_port_process_invite(cp, invite);
    EXPECT_EQ(caller->drain_start_lines(), std::vector<std::string>{"SIP/2.0 486 Busy Here"});
    sip_packet other_ack = caller->request("ACK", "ack", 4);
    call_port_process_invite(cp, other_ack);
    EXPECT_EQ(cp.held_invite.cseq, 5u) << "an ACK of another CSeq is ignored";
    sip_packet ack = caller->request("ACK", "ack", 5);
    call_port_process_invite(cp, ack);
    EXPECT_TRUE(cp.held_invite.method.empty());
    EXPECT_TRUE(caller->drain().empty());
}

TEST_F(leg_invite, an_invite_sent_again_with_the_held_cseq_is_ignored)
{
    sip_packet invite = caller->request("INVITE", "again", 3, "", offer_pcmu_pcma);
    call_port& cp = call_ports[new_inbound("again", invite)];
    cp.policy_known = cp.state_known = true;
    cp.state_code = 180;
    call_port_process_invite(cp, invite);
    ASSERT_EQ(cp.held_invite.cseq, 3u);
    str first_text = cp.held_invite.text;
    sip_packet again = caller->request("INVITE", "again", 3, "Subject: again\r\n", offer_pcmu_pcma);
    call_port_process_invite(cp, again);
    EXPECT_EQ(text_of(cp.held_invite.text), text_of(first_text));
    sip_packet newer = caller->request("INVITE", "again", 4, "", offer_pcmu_pcma);
    call_port_process_invite(cp, newer);
    EXPECT_EQ(cp.held_invite.cseq, 4u);
}

TEST_F(leg_invite, our_own_request_coming_back_is_a_loop)
{
    leg_peer callee;
    int slot = call_port_start_outbound_leg(leg_to(callee, "loop"));
    ASSERT_GE(slot, 0);
    ASSERT_FALSE(callee.receive_method("INVITE").empty());
    call_port& cp = call_ports[slot];
    uint32_t sent_cseq = cp.last_invite.cseq;
    const struct {
        const char* method;
        const char* from_tag;
        const char* answer;
    } cases[] = {
        {"INVITE", "ltag", "SIP/2.0 482 Loop Detected"},
        {"OPTIONS", "ltag", "SIP/2.0 200 Ok"},       // another method
        {"INVITE", "other", "SIP/2.0 100 Trying"},   // another sender: not ours
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.from_tag);
        sip_packet back = caller->request(c.method, "loop", sent_cseq);
        back.from.set_tag(str(c.from_tag));
        if (std::string(c.from_tag) != "ltag")
            cp.state_known = false;
        call_port_process_invite(cp, back);
        std::vector<std::string> got = caller->drain_start_lines();
        ASSERT_FALSE(got.empty());
        EXPECT_EQ(got[0], c.answer);
    }
}

// An inbound leg waiting for its state with the caller's INVITE queued.
class leg_state_codes : public leg_invite {
protected:
    call_port& waiting_inbound(const char* call_id, const char* offer, const std::string& extra = "")
    {
        sip_packet invite = caller->request("INVITE", call_id, 1, extra, offer);
        call_port& cp = call_ports[new_inbound(call_id, invite)];
        cp.policy_known = true;
        call_port_process_invite(cp, invite);
        EXPECT_EQ(caller->drain_start_lines(), std::vector<std::string>{"SIP/2.0 100 Trying"});
        cp.state_known = true;
        return cp;
    }
};

TEST_F(leg_state_codes, an_inbound_leg_answers_each_decision_once_and_only_upwards)
{
    struct step {
        int code;
        const char* reason;
    };
    const struct {
        const char* why;
        std::vector<step> steps;
        std::vector<std::string> lines;
        int final_code;
    } cases[] = {
        {"ringing, answered, then a ring is too late",
         {{180, "Ringing"}, {200, "Ok"}, {180, "Ringing"}},
         {"SIP/2.0 180 Ringing", "SIP/2.0 200 Ok"},
         200},
        {"busy given twice answers once",
         {{486, "Busy Here"}, {486, "Busy Here"}},
         {"SIP/2.0 486 Busy Here"},
         486},
        {"nothing follows a refusal",
         {{603, "Decline"}, {200, "Ok"}, {180, "Ringing"}},
         {"SIP/2.0 603 Decline"},
         603},
        {"ringing then refused",
         {{183, "Session Progress"}, {480, "Temporarily Unavailable"}},
         {"SIP/2.0 183 Session Progress", "SIP/2.0 480 Temporarily Unavailable"},
         480},
        {"100 sends nothing: the Trying went already", {{100, "Trying"}}, {}, 100},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        std::string call_id = "sc" + std::to_string(++n);
        call_port& cp = waiting_inbound(call_id.c_str(), offer_pcmu_pcma);
        for (const step& s : c.steps)
            call_port_set_state_code(cp, s.code, str(s.reason));
        EXPECT_EQ(caller->drain_start_lines(), c.lines);
        EXPECT_EQ(cp.state_code, c.final_code);
        EXPECT_TRUE(cp.state_queue.empty());
        call_port::release(cp.index);
    }
}

TEST_F(leg_state_codes, ringing_and_answering_carry_our_description)
{
    call_port& cp = waiting_inbound("sdp", offer_pcmu_pcma);
    call_port_set_state_code(cp, 180, str("Ringing"));
    call_port_set_state_code(cp, 200, str("Ok"));
    std::vector<std::string> got = caller->drain();
    ASSERT_EQ(got.size(), 2u);
    for (const std::string& m : got) {
        SCOPED_TRACE(start_line(m));
        EXPECT_EQ(header(m, "Content-Type"), "application/sdp");
        EXPECT_NE(m.find("m=audio "), std::string::npos);
        EXPECT_NE(header(m, "Supported"), "");
    }
    EXPECT_FALSE(cp.connect_time.is_zero());
    EXPECT_FALSE(cp.hung_up);
}

TEST_F(leg_state_codes, a_peer_with_100rel_gets_reliable_provisional_responses_in_sequence)
{
    call_port& cp = waiting_inbound("rel", offer_pcmu_pcma, "Supported: 100rel\r\n");
    call_port_set_state_code(cp, 183, str("Session Progress"));
    cp.ring_without_sdp = true;
    call_port_set_state_code(cp, 180, str("Ringing"));
    std::vector<std::string> got = caller->drain();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(start_line(got[0]), "SIP/2.0 183 Session Progress");
    EXPECT_EQ(start_line(got[1]), "SIP/2.0 180 Ringing");
    for (size_t i = 0; i < got.size(); i++) {
        EXPECT_EQ(header(got[i], "Require"), "100rel");
        EXPECT_EQ(header(got[i], "RSeq"), std::to_string(i + 1));
    }
    EXPECT_EQ(header(got[0], "Content-Type"), "application/sdp");
    EXPECT_EQ(header(got[1], "Content-Type"), "") << "ring180: the ring goes without description";
}

TEST_F(leg_state_codes, ringing_without_a_common_codec_refuses_the_call)
{
    call_port& cp = waiting_inbound("g723", offer_g723);
    call_port_set_state_code(cp, 180, str("Ringing"));
    EXPECT_EQ(caller->drain_start_lines(), std::vector<std::string>{"SIP/2.0 415 Unsupported Media Type"});
    EXPECT_EQ(cp.state_code, 415);
    EXPECT_TRUE(cp.hung_up);
    EXPECT_TRUE(log_capture_has("Available codec list is empty for g723"));
}

TEST_F(leg_state_codes, an_outbound_leg_sends_its_invite_on_100_and_is_cancelled_elsewhere_on_1487)
{
    leg_peer callee;
    int slot = open_dialog("out", "ltag", "");
    ASSERT_GE(slot, 0);
    call_port& cp = call_ports[slot];
    cp.inbound = false;
    cp.state_known = true;
    cp.local_party.set(str("<sip:2001@pbx.example>"));
    cp.local_party.set_tag(str("ltag"));
    cp.remote_party.set(str_of("<" + callee.uri("3001") + ">"));
    call_port_set_trunk(cp, str());
    call_port_set_route_from_registration(cp, {name_addr(str_of("<" + callee.uri("3001") + ">"))}, str(), str());
    call_port_set_state_code(cp, 100, str("Trying"));
    std::string invite = callee.receive_method("INVITE");
    ASSERT_FALSE(invite.empty());
    EXPECT_NE(invite.find("m=audio "), std::string::npos);
    EXPECT_EQ(text_of(cp.quality_times.service_result), "NR");
    EXPECT_FALSE(cp.quality_times.invite_sent.is_zero());
    cp.provisional_seen = true;     // the callee rings

    call_port_set_state_code(cp, 1487, str("Request Terminated"));
    std::string cancel = callee.receive_method("CANCEL");
    ASSERT_FALSE(cancel.empty());
    EXPECT_EQ(header(cancel, "Reason"), "SIP;cause=200;text=\"Call completed elsewhere\"");
    EXPECT_EQ(cp.state_code, 487);
    EXPECT_TRUE(cp.completed_elsewhere);
    EXPECT_TRUE(cp.hung_up);
}

TEST_F(leg_invite, the_call_timing_is_reset_and_the_bye_answer_timed)
{
    sip_packet invite = caller->request("INVITE", "timing", 1);
    call_port& cp = call_ports[new_inbound("timing", invite)];
    call_port_note_bye_response_time(cp);
    EXPECT_EQ(cp.quality_times.bye_answer_ms, -1) << "no BYE was sent";
    cp.quality_times.bye_sent = rtimestamp::now();
    cp.quality_times.service_result = str("RG");
    cp.quality_times.answer_ms = 40;
    call_port_note_bye_response_time(cp);
    EXPECT_GE(cp.quality_times.bye_answer_ms, 0);
    call_port_reset_call_timing(cp);
    EXPECT_TRUE(cp.quality_times.bye_sent.is_zero());
    EXPECT_EQ(cp.quality_times.bye_answer_ms, -1);
    EXPECT_EQ(cp.quality_times.answer_ms, -1);
    EXPECT_EQ(text_of(cp.quality_times.service_result), "");
}

} // namespace leg_invite_test
