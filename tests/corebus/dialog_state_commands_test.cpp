// SetDialogState and SetDialogPolicy on call legs whose caller is a real UDP
// socket, with the events they post read off the bus: a leg that does not
// resolve is left alone (logged below 300), a port without a dialog ends only
// on a refusal, the state's fields are kept or replaced as given, and the
// policy replays the held requests through the credentials check.
#include "corebus/dialog_state_commands.h"
#include "media/leg_invite.h"
#include "tests/corebus/bus_test_util.h"
#include "tests/media/leg_fixture.h"
#include "tests/common/corebus_wiring.h"

namespace dialog_state_commands_test {

// Calls the SetDialogState and SetDialogPolicy handlers directly and checks the port's fields, the
// events on the bus and the SIP answers at the caller's socket. waiting_inbound brings a port to
// the point where an INVITE is held for one of the two commands. A policy then moves the held
// requests on to the state question or has them challenged, and a state turns into the SIP
// response. This text is the description those INVITEs offer: audio on port 40000 with payload
// types 0 and 8.
const char* const offer =
    "v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\nm=audio 40000 RTP/AVP 0 8\r\n";

class dialog_state_commands : public leg_test {
protected:
    // As a member it outlives TearDown, so legs that end there still have a caller's socket to
    // send to.
    std::unique_ptr<leg_peer> caller = std::make_unique<leg_peer>();

    void SetUp() override
    {
        leg_test::SetUp();
        bus_reset_queues();
        // The handlers are called without the dispatcher, so the test thread takes the lock the
        // dispatcher would hold around them.
        hold_srv_run_mutex_as_dispatcher();
        wire_corebus_hooks();
        corebus_start(nullptr);
        set_setting_raw(setting_allow_empty_passwords, str("true"));
        set_log_category(0, true);
        set_log_category(8, true);
    }
    void TearDown() override
    {
        // The legs still open end with the lock held, as every hang-up does.
        leg_test::TearDown();
        // Released only after the base TearDown has ended the open legs.
        release_srv_run_mutex_of_dispatcher();
        // Ending the legs may post events; they are taken here so that the next test starts with
        // none, and the hooks are emptied after that.
        take_events();
        call_port_events = {};
    }

    // An inbound port that received the caller's INVITE; with policy_known
    // it waits for its state, else for its policy.
    call_port& waiting_inbound(const char* call_id, bool policy_known)
    {
        sip_packet invite = caller->request("INVITE", call_id, 1, "", offer);
        call_port& cp = call_ports[inbound_leg(call_id, invite)];
        // Set before the INVITE is processed, since processing decides by it which answer the
        // request has to wait for.
        cp.policy_known = policy_known;
        call_port_process_invite(cp, invite);
        // The exact list shows that the INVITE is held and not answered. It also empties the
        // socket, as take_events does the bus, so later checks see just what the command caused.
        EXPECT_EQ(caller->drain_start_lines(), std::vector<std::string>{"SIP/2.0 100 Trying"});
        take_events();
        return cp;
    }
    static void set_state(const std::string& fields) { soap_set_dialog_state(str_of(fields)); }
    static void set_policy(const std::string& fields) { soap_set_dialog_policy(str_of(fields)); }
    static std::string slot_text(const call_port& cp) { return "<CallID>" + std::to_string(cp.index) + "</CallID>"; }
};

TEST_F(dialog_state_commands, a_leg_that_does_not_resolve_is_left_alone)
{
    // A port in use that none of the references names; it must still be in use at the end.
    int taken = allocate_call_port(str("taken"), str("t"));
    ASSERT_GE(taken, 0);
    // The code decides about the log line: 100, 180 and 200 for a missing leg are logged, while
    // 300, 486 and 487 are silent, as a refusal has nothing left to end. The row with code 300
    // tests the lowest silent value.
    const struct {
        const char* call_id;
        int code;
        bool logged;
    } cases[] = {
        {"512", 200, true},
        {"512", 487, false},
        {"-1", 180, true},
        {"no-such-call", 100, true},
        {"no-such-call", 300, false},
        {"300", 200, true},     // a free slot: whatever it held was released
        {"300", 486, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.call_id) + " " + std::to_string(c.code));
        log_capture_start();
        set_state("<CallID>" + std::string(c.call_id) + "</CallID><StateCode>" + std::to_string(c.code) +
                  "</StateCode>");
        std::string line = "Not setting dialog state of non-existing call port (call-id=" + std::string(c.call_id) + ")";
        // Compared in both directions, so a line logged for a refusal fails as well.
        EXPECT_EQ(log_capture_has(line), c.logged);
        EXPECT_TRUE(take_events().empty());
        // The command must not bring a free slot into use either.
        EXPECT_TRUE(call_port::is_free(call_ports[300]));
    }
    EXPECT_FALSE(call_port::is_free(call_ports[taken]));
}

TEST_F(dialog_state_commands, a_port_without_a_dialog_ends_only_on_a_refusal)
{
    int slot = allocate_call_port(str("bare"), str("t"));
    ASSERT_GE(slot, 0);
    call_port::apply_dialog_settings(call_ports[slot], str("bare"));
    // Ringing has no caller to go to here, because no INVITE came in: no event is posted and the
    // port stays.
    set_state(slot_text(call_ports[slot]) + "<StateCode>180</StateCode>");
    EXPECT_TRUE(take_events().empty());
    EXPECT_FALSE(call_port::is_free(call_ports[slot]));
    set_state("<CallID>bare</CallID><StateCode>486</StateCode>");
    std::vector<std::string> events = take_events();
    // The hang-up comes before the end of the dialog, and both events name the leg by slot number
    // although the command used the SIP Call-ID.
    ASSERT_EQ(events.size(), 2u);
    std::string n = std::to_string(slot);
    EXPECT_NE(events[0].find("<sns:DialogHangup><Call-ID>" + n + "</Call-ID><Reason>bye</Reason>"), std::string::npos)
        << events[0];
    EXPECT_NE(events[1].find("<sns:DialogEND><Call-ID>" + n + "</Call-ID>"), std::string::npos) << events[1];
    EXPECT_TRUE(call_port::is_free(call_ports[slot]));
    EXPECT_TRUE(caller->drain().empty());
}

TEST_F(dialog_state_commands, the_fields_are_kept_or_replaced_as_given_and_the_code_applied)
{
    call_port& cp = waiting_inbound("fields", true);
    // Put into a conference by hand, so that the empty ConfDest below has something to leave.
    cp.conference = 4;
    // The flags are spelled TRUE, True and true on purpose: these elements accept each form.
    set_state(slot_text(cp) + "<StateCode>180</StateCode><StateReason>Ringing</StateReason><Ring180>TRUE</Ring180>"
              "<Picture>http://pics.example/b.png</Picture><ConfDest></ConfDest><Moderator>true</Moderator>"
              "<AnalyseDTMF>True</AnalyseDTMF><PlayFile>a.wav b.wav</PlayFile><Cache>true</Cache>"
              "<PlayLoop>true</PlayLoop><PlayAlert>false</PlayAlert>");
    EXPECT_TRUE(cp.state_known);
    EXPECT_TRUE(cp.ring_without_sdp);
    EXPECT_EQ(cp.conference, 0) << "an empty ConfDest leaves the conference";
    EXPECT_TRUE(cp.moderator);
    EXPECT_TRUE(cp.report_dtmf);
    EXPECT_EQ(text_of(cp.play_text), "a.wav b.wav");
    EXPECT_TRUE(cp.play_cache);
    EXPECT_TRUE(cp.play_loop);
    EXPECT_FALSE(cp.play_alert);
    std::vector<std::string> got = caller->drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(start_line(got[0]), "SIP/2.0 180 Ringing");
    EXPECT_EQ(header(got[0], "Content-Type"), "") << "Ring180 rings without description";
    EXPECT_EQ(header(got[0], "Call-Info"), "<http://pics.example/b.png>;purpose=icon");

    // By its SIP Call-ID; without Ring180 and Picture both stay as they were.
    set_state("<CallID>fields</CallID><StateCode>200</StateCode><StateReason>Ok</StateReason>");
    EXPECT_TRUE(cp.ring_without_sdp);
    EXPECT_EQ(text_of(cp.picture), "http://pics.example/b.png");
    // Moderator is not kept like the two fields above: the command leaves it out, and that counts
    // as false.
    EXPECT_FALSE(cp.moderator);
    got = caller->drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(start_line(got[0]), "SIP/2.0 200 Ok");
    // ring_without_sdp is still set, yet the 200 carries a description: the flag affects ringing,
    // while the answer must respond to the caller's offer.
    EXPECT_EQ(header(got[0], "Content-Type"), "application/sdp");
    // Fields and code are applied separately: the explicit false is stored although the 180 itself
    // comes too late to have an effect.
    set_state("<CallID>fields</CallID><StateCode>180</StateCode><Ring180>false</Ring180>");
    EXPECT_FALSE(cp.ring_without_sdp);
    EXPECT_EQ(cp.state_code, 200) << "a ring after the answer changes nothing";
    EXPECT_TRUE(caller->drain().empty());
}

TEST_F(dialog_state_commands, a_header_text_with_a_line_break_refuses_the_command)
{
    call_port& cp = waiting_inbound("broken", true);
    log_capture_start();
    // The three commands use CRLF, a bare LF and a bare CR in turn; each is enough for a refusal.
    set_state(slot_text(cp) + "<StateCode>486</StateCode><StateReason>Busy\r\nX-Evil: 1</StateReason>");
    set_state(slot_text(cp) + "<StateCode>486</StateCode><Picture>http://x/\nX-Evil: 1</Picture>");
    set_policy(slot_text(cp) + "<Realm>a\rb</Realm>");
    EXPECT_TRUE(log_capture_has("SetDialogState refused: StateReason holds a line break or NUL"));
    EXPECT_TRUE(log_capture_has("SetDialogState refused: Picture holds a line break or NUL"));
    EXPECT_TRUE(log_capture_has("SetDialogPolicy refused: Realm holds a line break or NUL"));
    // The refusal comes before the command takes effect. Had the 486 been applied without its bad
    // text, the code would be stored and the caller would have its answer.
    EXPECT_EQ(cp.state_code, 0);
    EXPECT_FALSE(cp.state_known);
    EXPECT_TRUE(caller->drain().empty());
}

TEST_F(dialog_state_commands, the_policy_is_stored_and_replays_the_held_requests)
{
    {
        SCOPED_TRACE("no credentials: on to the state question, the trunk left");
        call_port& cp = waiting_inbound("pol-open", false);
        // A second request with CSeq 2 waits behind the INVITE, to show that the policy releases
        // the whole queue and not just its first entry.
        sip_packet info = caller->request("INFO", "pol-open", 2);
        call_port_process_invite(cp, info);
        // Given a value first, so that the clearing is visible: a policy without a Trunk element
        // empties the name, and Trunk true in the next block keeps it.
        cp.trunk_name = str("t1");
        set_policy(slot_text(cp) + "<Trusted>127.0.0.1</Trusted>");
        EXPECT_TRUE(cp.policy_known);
        EXPECT_TRUE(cp.policy_queue.empty());
        // The INVITE and the INFO have both moved from policy_queue to state_queue.
        EXPECT_EQ(cp.state_queue.size(), 2u);
        EXPECT_EQ(text_of(cp.trunk_name), "");
        EXPECT_EQ(text_of(cp.trusted), "127.0.0.1");
        std::vector<std::string> events = take_events();
        // Two requests were held, but the state of the dialog is asked for once.
        ASSERT_EQ(events.size(), 1u);
        EXPECT_NE(events[0].find("<sns:GetDialogState><Call-ID>" + std::to_string(cp.index) + "</Call-ID>"),
                  std::string::npos)
            << events[0];
        EXPECT_TRUE(caller->drain().empty());
    }
    {
        SCOPED_TRACE("credentials: the held INVITE is challenged, the trunk kept");
        call_port& cp = waiting_inbound("pol-auth", false);
        cp.trunk_name = str("t1");
        set_policy("<CallID>pol-auth</CallID><Realm>pbx.example</Realm><Username>3001</Username>"
                   "<Password>s3cret</Password><ChallengeCancel>true</ChallengeCancel><ChallengeBye>TRUE</ChallengeBye>"
                   "<ChallengeOther>false</ChallengeOther><Trunk>true</Trunk>");
        EXPECT_EQ(text_of(cp.auth_realm), "pbx.example");
        EXPECT_EQ(text_of(cp.auth_user), "3001");
        EXPECT_EQ(text_of(cp.auth_pass), "s3cret");
        EXPECT_TRUE(cp.challenge_cancel);
        EXPECT_TRUE(cp.challenge_bye);
        EXPECT_FALSE(cp.challenge_other);
        EXPECT_EQ(text_of(cp.trunk_name), "t1");
        std::vector<std::string> got = caller->drain();
        // One response, the 401: the held INVITE carried no credentials, so the realm just stored
        // goes out in the challenge.
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(start_line(got[0]), "SIP/2.0 401 Authentication Required");
        EXPECT_NE(header(got[0], "WWW-Authenticate").find("realm=\"pbx.example\""), std::string::npos);
        EXPECT_TRUE(take_events().empty()) << "no state is asked for a challenged request";
    }
}

} // namespace dialog_state_commands_test
