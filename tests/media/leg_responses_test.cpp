// The responses to a leg's INVITE as the callee sends them: the ACK, PRACK,
// BYE and redirected INVITE that go out on the loopback, the route set they
// follow, and the DialogResponse events reported to the bus.
#include "media/call_port_hooks.h"
#include "media/leg_responses.h"
#include "tests/media/leg_fixture.h"

namespace leg_responses_test {

// Hands built responses to call_port_on_response and checks what follows: the requests that reach
// the callee, the fields of the port and the events given to the dialog_response hook. ringing_leg
// starts a leg and parses the INVITE the callee captured, callee_response builds an answer from
// that INVITE, and the test passes it straight to the port instead of sending it. ringing_leg
// therefore has to come first, and each new call of it makes the later answers belong to the
// newest leg. The hook stores every event here with strings of its own, so a test can read them
// after the call has returned.
struct dialog_response_event {
    int slot;
    unsigned cseq;
    int code;
    std::string method, state, redirect, reason;
    bool has_sdp;
};
// Kept outside the fixture because the hook is a free function without access to it. SetUp empties
// it, and tests that go through several legs empty it again where they count events.
std::vector<dialog_response_event> reported;

void capture_dialog_response(int slot, unsigned cseq, int code, const str& method, const str& state,
                             const str& redirect, const str& reason, bool has_sdp)
{
    reported.push_back({slot, cseq, code, text_of(method), text_of(state), text_of(redirect), text_of(reason),
                        has_sdp});
}

// The port 4000 and the direction sendonly are read back in the answer test, from the media
// address and from the reported state.
const char* const sendonly_offer =
    "v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n"
    "m=audio 4000 RTP/AVP 0\r\na=sendonly\r\n";

class leg_responses : public leg_test {
protected:
    std::unique_ptr<leg_peer> callee = std::make_unique<leg_peer>();
    sip_packet invite;      // as the callee received it

    void SetUp() override
    {
        // The base sets up first and tears down last, so the hook is in place just for the time
        // between.
        leg_test::SetUp();
        reported.clear();
        call_port_events.dialog_response = capture_dialog_response;
    }
    void TearDown() override
    {
        // The hook table outlives the test, so it must not keep pointing at this capture function
        // for the tests that follow.
        call_port_events.dialog_response = nullptr;
        leg_test::TearDown();
    }

    // A leg whose INVITE the callee has received and not yet answered.
    int ringing_leg(const char* call_id)
    {
        int slot = call_port_start_outbound_leg(leg_to(*callee, call_id));
        // An ASSERT would return without a value, which does not compile in a function that
        // returns the slot, so a failure is recorded here and the function goes on.
        EXPECT_GE(slot, 0);
        std::string text = callee->receive_method("INVITE");
        EXPECT_FALSE(text.empty());
        // Overwrites the INVITE of an earlier leg, so answers for that leg have to be built before
        // the next one is started.
        invite = sip_packet(str_of(text));
        return slot;
    }
    // The callee's response with its tag "rt" and the given Contacts.
    sip_packet callee_response(int code, const char* reason, const std::vector<std::string>& contacts)
    {
        // Built from the captured INVITE, so the answer carries its CSeq; the event of a 200 is
        // checked against that number.
        sip_packet r(code, str(reason), invite);
        r.to.set_tag(str("rt"));
        for (const std::string& c : contacts)
            r.contacts.push_back(name_addr(str_of("<" + c + ">")));
        // The packet did not pass through a socket, so the source address and transport that
        // reception would give are filled in by hand.
        r.peer = ip_adr(string_to_ip(str("127.0.0.1")), callee->port);
        r.transport = sip_transport(sip_transport::udp);
        return r;
    }
    // Sets the parsed description and its content type together. An answer without this call is
    // reported with has_sdp false.
    static void add_description(sip_packet& r)
    {
        r.sdps.push_back(sdp(str(sendonly_offer)));
        r.content_type = str("application/sdp");
    }
};

TEST_F(leg_responses, an_answer_is_acknowledged_and_reported_with_its_description)
{
    int slot = ringing_leg("resp-200");
    call_port& cp = call_ports[slot];
    sip_packet ok = callee_response(200, "OK", {callee->uri("3001")});
    add_description(ok);
    call_port_on_response(cp, ok);

    std::string ack = callee->receive_method("ACK");
    ASSERT_FALSE(ack.empty());
    EXPECT_NE(header(ack, "To").find("tag=rt"), std::string::npos) << ack;
    EXPECT_EQ(text_of(cp.remote_party.tag()), "rt");
    EXPECT_FALSE(cp.connect_time.is_zero());
    EXPECT_FALSE(cp.invite_outstanding);
    // The final answer ends the INVITE transaction, so the stored INVITE is dropped along with the
    // outstanding flag.
    EXPECT_TRUE(cp.last_invite.method.empty());
    // The description went through the offer and answer of the leg.
    EXPECT_EQ(cp.media_address.port, 4000);
    ASSERT_EQ(reported.size(), 1u);
    const dialog_response_event& e = reported[0];
    EXPECT_EQ(e.slot, slot);
    EXPECT_EQ(e.code, 200);
    EXPECT_EQ(e.reason, "OK");
    EXPECT_EQ(e.cseq, invite.cseq);
    EXPECT_EQ(e.method, "INVITE");
    // The direction is reported as the callee wrote it, not turned round to the leg's own view.
    EXPECT_EQ(e.state, "sendonly");
    // The Contact is reported in this field for a 200 as well, not just for a redirect.
    EXPECT_EQ(e.redirect, "<" + callee->uri("3001") + ">");
    EXPECT_TRUE(e.has_sdp);
}

TEST_F(leg_responses, a_reliable_provisional_response_is_acknowledged_along_its_route_set)
{
    int slot = ringing_leg("resp-183");
    call_port& cp = call_ports[slot];
    sip_packet progress = callee_response(183, "Session Progress", {callee->uri("3001")});
    // Set by hand to a known number, so that the RAck and the event can be seen to take theirs
    // from the response.
    progress.cseq = 101;
    progress.record_routes.push_back(name_addr(str_of("<sip:127.0.0.1:" + std::to_string(callee->port) + ";lr>")));
    // 100rel stands second in the list, so the option has to be found among several.
    progress.add_header(str("Require"), str("timer, 100rel"));
    progress.add_header(str("RSeq"), str("7"));
    call_port_on_response(cp, progress);

    std::string prack = callee->receive_method("PRACK");
    ASSERT_FALSE(prack.empty());
    // The RSeq, then the number and method of the CSeq being acknowledged: 7, 101 and INVITE.
    EXPECT_EQ(header(prack, "RAck"), "7 101 INVITE");
    // The Contact becomes the request URI and the Record-Route goes into the Route header.
    EXPECT_EQ(start_line(prack), "PRACK " + callee->uri("3001") + " SIP/2.0");
    EXPECT_EQ(header(prack, "Route"), "<sip:127.0.0.1:" + std::to_string(callee->port) + ";lr>");
    // Checked before the index below, which would otherwise create an empty route set for the tag.
    // One Contact and one Record-Route give the two entries.
    ASSERT_EQ(cp.route_sets.count(str("rt")), 1u);
    EXPECT_EQ(cp.route_sets[str("rt")].routes.size(), 2u);
    EXPECT_TRUE(cp.invite_outstanding);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].code, 183);
    EXPECT_EQ(reported[0].cseq, 101u);
    // Without a description the state falls back to sendrecv.
    EXPECT_EQ(reported[0].state, "sendrecv");
    EXPECT_FALSE(reported[0].has_sdp);
}

TEST_F(leg_responses, a_provisional_response_without_100rel_gets_no_prack)
{
    int slot = ringing_leg("resp-180");
    sip_packet ringing = callee_response(180, "Ringing", {callee->uri("3001")});
    // An RSeq alone does not ask for a PRACK; the Require header with 100rel is missing on
    // purpose.
    ringing.add_header(str("RSeq"), str("7"));
    call_port_on_response(call_ports[slot], ringing);
    EXPECT_TRUE(callee->drain().empty());
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].code, 180);
}

TEST_F(leg_responses, an_answer_after_hang_up_is_acknowledged_then_ended_with_bye)
{
    int slot = ringing_leg("resp-late");
    call_port& cp = call_ports[slot];
    // The 200 can cross with the hang-up. It still sets up a dialog at the callee, which has to be
    // acknowledged and then closed.
    cp.hung_up = true;
    sip_packet ok = callee_response(200, "OK", {callee->uri("3001")});
    call_port_on_response(cp, ok);

    std::vector<std::string> sent = callee->drain();
    // The order matters as well as the count: the ACK completes the INVITE before the BYE ends the
    // dialog it opened.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(start_line(sent[0]).substr(0, 4), "ACK ");
    EXPECT_EQ(start_line(sent[1]).substr(0, 4), "BYE ");
    EXPECT_NE(header(sent[1], "To").find("tag=rt"), std::string::npos) << sent[1];
    // The leg does not count as connected, although the callee answered.
    EXPECT_TRUE(cp.connect_time.is_zero());
    EXPECT_FALSE(cp.invite_outstanding);
}

TEST_F(leg_responses, a_secure_leg_answered_without_key_is_ended_and_reported_as_415)
{
    int slot = ringing_leg("resp-srtp");
    call_port& cp = call_ports[slot];
    cp.srtp_required = true;    // set after the INVITE, which then could leave over UDP
    sip_packet ok = callee_response(200, "OK", {callee->uri("3001")});
    add_description(ok);
    call_port_on_response(cp, ok);

    std::vector<std::string> sent = callee->drain();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(start_line(sent[0]).substr(0, 4), "ACK ");
    EXPECT_EQ(start_line(sent[1]).substr(0, 4), "BYE ");
    // The leg first reports a 415 of its own, with the CSeq of the INVITE but without Contact or
    // description, and then the 200 that caused it.
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_EQ(reported[0].code, 415);
    EXPECT_EQ(reported[0].reason, "Unsupported Media Type");
    EXPECT_EQ(reported[0].cseq, invite.cseq);
    EXPECT_EQ(reported[0].method, "INVITE");
    EXPECT_EQ(reported[0].redirect, "");
    EXPECT_FALSE(reported[0].has_sdp);
    EXPECT_EQ(reported[1].code, 200);
}

TEST_F(leg_responses, a_redirect_to_one_contact_sends_the_invite_there_unreported)
{
    // A second peer, so that the place where the new INVITE arrives shows that the Contact was
    // followed.
    leg_peer target;
    int slot = ringing_leg("resp-302");
    call_port& cp = call_ports[slot];
    cp.accept_redirect = true;
    cp.remote_party.set_tag(str("early"));  // as a PRACK of an early dialog leaves it
    sip_packet moved = callee_response(302, "Moved Temporarily", {target.uri("4001")});
    call_port_on_response(cp, moved);

    EXPECT_FALSE(callee->receive_method("ACK").empty());
    std::string again = target.receive_method("INVITE");
    ASSERT_FALSE(again.empty());
    EXPECT_EQ(start_line(again), "INVITE " + target.uri("4001") + " SIP/2.0");
    // The INVITE to the new target opens a new dialog, so the tag left from the old one has to go.
    EXPECT_EQ(header(again, "To").find("tag="), std::string::npos) << again;
    EXPECT_EQ(moved.code, 299);     // the router leaves the leg alone
    // The flag now stands for the INVITE sent to the target, as the first one ended with the 302.
    EXPECT_TRUE(cp.invite_outstanding);
    EXPECT_TRUE(reported.empty());
}

struct ending_row {
    const char* name;
    int code;
    bool accept_redirect;
    int contacts;
    bool redirect_reported;     // the only Contact goes out as the redirect target
};

// Each row breaks one condition for following: more than one Contact, a code that is no redirect,
// or a leg that does not accept redirects. A single Contact is still reported, two are not.
const ending_row ending_rows[] = {
    {"302 with two Contacts", 302, true, 2, false},
    {"404 with one Contact", 404, true, 1, true},
    {"302 on a leg that takes no redirect", 302, false, 1, true},
};

TEST_F(leg_responses, a_final_failure_not_followed_is_acknowledged_and_reported)
{
    leg_peer target;
    int n = 0;
    for (const ending_row& w : ending_rows) {
        reported.clear();
        int slot = ringing_leg(("resp-end-" + std::to_string(n++)).c_str());
        call_port& cp = call_ports[slot];
        cp.accept_redirect = w.accept_redirect;
        std::vector<std::string> contacts;
        // Gives the users 4000, 4001 and so on, so a single Contact has the 4000 expected in the
        // event.
        for (int i = 0; i < w.contacts; i++)
            contacts.push_back(target.uri("400" + std::to_string(i)));
        sip_packet r = callee_response(w.code, "Gone Elsewhere", contacts);
        call_port_on_response(cp, r);

        EXPECT_FALSE(callee->receive_method("ACK").empty()) << w.name;
        EXPECT_TRUE(target.drain().empty()) << w.name;
        // The code stays as received, unlike the 302 that was followed and became 299.
        EXPECT_EQ(r.code, w.code) << w.name;
        EXPECT_FALSE(cp.invite_outstanding) << w.name;
        ASSERT_EQ(reported.size(), 1u) << w.name;
        EXPECT_EQ(reported[0].code, w.code) << w.name;
        EXPECT_EQ(reported[0].reason, "Gone Elsewhere") << w.name;
        EXPECT_EQ(reported[0].redirect, w.redirect_reported ? "<" + target.uri("4000") + ">" : "") << w.name;
        // Frees the slot before the next row starts a leg; cp refers to that slot and must not be
        // used after this.
        call_port::release(slot);
    }
}

TEST_F(leg_responses, peer_capabilities_and_next_nonce_come_from_any_response)
{
    int slot = ringing_leg("resp-caps");
    call_port& cp = call_ports[slot];
    sip_packet r = callee_response(180, "Ringing", {callee->uri("3001")});
    // The spaces and capitals are part of the test: the names have to be trimmed and compared
    // without case.
    r.add_header(str("Supported"), str(" CallerID , 100rel"));
    // The parameter after the semicolon must not hide the event name.
    r.add_header(str("Allow-Events"), str("telephone-event;rate=8000"));
    r.add_header(str("Allow"), str("INVITE, update"));
    r.add_header(str("User-Agent"), str("peer/1.0"));
    r.add_header(str("Authentication-Info"), str("qop=auth, nextnonce=\"n2\""));
    // The count belongs to one nonce, so it has to start again at 0 when nextnonce replaces the
    // nonce. A start at 3 makes the reset visible.
    cp.digest_answer.nonce_count = 3;
    call_port_on_response(cp, r);
    EXPECT_TRUE(cp.peer_caps.callerid);
    EXPECT_TRUE(cp.peer_caps.reliable_provisional);
    EXPECT_TRUE(cp.peer_caps.telephone_event);
    EXPECT_FALSE(cp.peer_caps.update);  // support_update is "false" by default
    EXPECT_FALSE(cp.peer_caps.from_change);
    EXPECT_EQ(text_of(cp.user_agent), "peer/1.0");
    EXPECT_EQ(text_of(cp.digest_answer.nonce), "n2");
    EXPECT_EQ(cp.digest_answer.nonce_count, 0);
}

// A peer that rang is cancelled; one that never answered at all gets no
// CANCEL (it may not have the INVITE), and neither an ACK.
TEST_F(leg_responses, the_transactions_own_timeout_cancels_the_invite_without_ack)
{
    for (bool rang : {true, false}) {
        reported.clear();
        int slot = ringing_leg(rang ? "resp-408-rang" : "resp-408-silent");
        if (rang) {
            sip_packet ringing = callee_response(180, "Ringing", {});
            call_port_on_response(call_ports[slot], ringing);
        }
        sip_packet timeout_response = callee_response(408, "Request Timeout", {});
        // Marks the 408 as the leg's own. No peer sent it, so there is nothing to acknowledge.
        timeout_response.generated_locally = true;
        call_port_on_response(call_ports[slot], timeout_response);
        std::vector<std::string> sent = callee->drain();
        ASSERT_EQ(sent.size(), rang ? 1u : 0u);
        if (rang) {
            EXPECT_EQ(start_line(sent[0]).substr(0, 7), "CANCEL ");
        }
        ASSERT_FALSE(reported.empty());
        // The leg that rang has reported its 180 before, so the last event is the one to compare.
        EXPECT_EQ(reported.back().code, 408);
    }
}

// A CANCEL asked for before the INVITE's first provisional answer waits for
// that answer and then goes once; a final answer first ends the wait.
TEST_F(leg_responses, a_cancel_before_the_first_provisional_answer_waits_for_it)
{
    struct case_t {
        const char* name;
        std::vector<int> codes;     // the callee's answers after the CANCEL was asked for
        int cancels;
    };
    // In the first two cases two provisional answers must give one CANCEL in total. In the third
    // the 486 ends the INVITE, so the 180 after it releases nothing.
    const case_t cases[] = {
        {"trying", {100, 180}, 1},
        {"ringing", {180, 183}, 1},
        {"busy first", {486, 180}, 0},
        {"no answer", {}, 0},
    };
    int n = 0;
    for (const case_t& c : cases) {
        int slot = ringing_leg(("resp-wait-" + std::to_string(n++)).c_str());
        call_port& cp = call_ports[slot];
        call_port_send_cancel(cp);
        // ringing_leg has already taken the INVITE, so anything found here would be a CANCEL sent
        // too early.
        EXPECT_TRUE(callee->drain().empty()) << c.name;
        int cancels = 0;
        for (int code : c.codes) {
            sip_packet answer = callee_response(code, code < 200 ? "Progress" : "Busy Here", {});
            call_port_on_response(cp, answer);
            // Other requests, such as the ACK for the 486, are drained too but not counted.
            for (const std::string& m : callee->drain())
                cancels += start_line(m).substr(0, 7) == "CANCEL ";
        }
        EXPECT_EQ(cancels, c.cancels) << c.name;
    }
}

std::vector<std::string> counters_reset;
// Gives 3 for any trunk; the test finds this number again in trunk_failures.
int trunk_fail_count(const str&)
{
    return 3;
}
// Records the name, so the test sees both which trunk was reset and how often.
void trunk_fail_count_reset(const str& trunk)
{
    counters_reset.push_back(text_of(trunk));
}

TEST_F(leg_responses, the_first_ringing_takes_the_trunks_failure_count_once)
{
    counters_reset.clear();
    trunk_leg_calls.service_access_fail_count = trunk_fail_count;
    trunk_leg_calls.reset_service_access_fail_count = trunk_fail_count_reset;
    int slot = ringing_leg("resp-trunk");
    call_port& cp = call_ports[slot];
    // Set on the port after the INVITE, which went out without a trunk.
    cp.trunk_name = str("trk");
    cp.quality_times.service_result = service_access_result_noringing;
    // The answer time is measured from here to the 180, so 0 ms is a valid result.
    cp.quality_times.invite_sent = rtimestamp::now();
    sip_packet ringing = callee_response(180, "Ringing", {callee->uri("3001")});
    call_port_on_response(cp, ringing);
    // The same 180 again: the count must not be taken a second time, so the list below holds one
    // reset.
    call_port_on_response(cp, ringing);
    // These hooks are global, so they are taken out before the checks and do not reach another
    // test.
    trunk_leg_calls.service_access_fail_count = nullptr;
    trunk_leg_calls.reset_service_access_fail_count = nullptr;
    EXPECT_GE(cp.quality_times.answer_ms, 0);
    EXPECT_EQ(text_of(cp.quality_times.service_result), "RG");
    EXPECT_EQ(cp.quality_times.trunk_failures, 3);
    EXPECT_EQ(counters_reset, std::vector<std::string>{"trk"});
}

TEST_F(leg_responses, update_is_taken_from_allow_unless_the_setting_says_false)
{
    int slot = ringing_leg("resp-update");
    call_port& cp = call_ports[slot];
    sip_packet r = callee_response(180, "Ringing", {callee->uri("3001")});
    r.add_header(str("Allow"), str("INVITE, update"));
    // Has to be set before the response arrives, because the Allow header is judged while the
    // response is handled.
    set_setting_raw(setting_support_update, "yes");
    call_port_on_response(cp, r);
    // Back to the default the capability test relies on. The result is already stored in the port,
    // so the check below is not affected.
    set_setting_raw(setting_support_update, "false");
    EXPECT_TRUE(cp.peer_caps.update);
}

}  // namespace leg_responses_test
