// An incoming call through the whole daemon: sipp calls pbx_test_bus, whose
// rules answer the policy question and ring the leg (SetDialogState 180),
// and the test plays the rest of the application on the bus socket. What the
// caller got is read from sipp's own message trace: one 100 Trying, the
// capability headers on the ringing and the answer, the answer's codecs, no
// repeat of the 200 once acknowledged, the BYE answered; reliable
// provisional responses counted within the INVITE; a ringing leg refused.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "tests/common/bus_caller_daemon.h"

namespace invite_daemon_test {

const char* const ring_rule =
    "GetDialogState\t<sns:SetDialogState><CallID>{Call-ID}</CallID><StateCode>180</StateCode>"
    "<StateReason>Ringing</StateReason><Ring180>false</Ring180></sns:SetDialogState>\n";

class invite_daemon : public bus_caller_daemon_test {
protected:
    const char* rules() const override { return ring_rule; }
    std::string extra_settings() const override { return "<codec_preference>18 0</codec_preference>"; }

    void set_state(const std::string& slot, int code, const std::string& reason)
    {
        bus.send_command("<sns:SetDialogState><CallID>" + slot + "</CallID><StateCode>" + std::to_string(code) +
                         "</StateCode><StateReason>" + reason + "</StateReason></sns:SetDialogState>");
    }
    // sipp calls on the scenario; the slot of the leg once its state is asked
    // (the rule has rung it by then), "" when it is not.
    std::string call_until_state_asked(const std::string& scenario)
    {
        start_sipp("tests/media/scenarios/" + scenario + ".xml");
        std::string asked = bus.wait_for("GetDialogState", 20);
        EXPECT_NE(asked, "") << log_text();
        return bus_event_slot(asked);
    }
};

TEST_F(invite_daemon, an_answered_call_carries_the_agreed_codecs_and_ends_with_bye)
{
    std::string slot = call_until_state_asked("uac_answered_call");
    ASSERT_NE(slot, "");
    set_state(slot, 200, "Ok");
    ASSERT_EQ(sipp_result(), 0) << failure_text();
    EXPECT_NE(bus.wait_for("<sns:DialogHangup><Call-ID>" + slot + "</Call-ID><Reason>bye</Reason>", 10), "");

    // A resend of the INVITE's 200 that crossed the ACK (a loaded machine
    // may hold the ACK past the first resend) is no fault; one that came two
    // seconds after the ACK went out is (the resends come 0.5, 1.5, 3.5 s
    // after the first).
    std::vector<std::string> got;
    double ack_sent = -1;
    for (const sipp_timed_message& m : sipp_timed_messages(sipp_messages(folder()))) {
        if (!m.received) {
            if (ack_sent < 0 && m.text.rfind("ACK ", 0) == 0)
                ack_sent = m.at;
            continue;
        }
        bool invite_200 = sip_first_line(m.text) == "SIP/2.0 200 Ok" && sip_header_of(m.text, "CSeq") == "1 INVITE";
        bool repeat = invite_200 && !got.empty() && sip_header_of(got.back(), "CSeq") == "1 INVITE" &&
                      sip_first_line(got.back()) == "SIP/2.0 200 Ok";
        if (repeat) {
            EXPECT_TRUE(ack_sent >= 0 && m.at < ack_sent + 2.0) << "a 200 repeated after the ACK";
            continue;
        }
        got.push_back(m.text);
    }
    std::vector<std::string> lines;
    for (const std::string& m : got)
        lines.push_back(sip_first_line(m));
    EXPECT_EQ(lines, (std::vector<std::string>{"SIP/2.0 100 Trying", "SIP/2.0 180 Ringing", "SIP/2.0 200 Ok",
                                               "SIP/2.0 200 Ok"}))
        << "one 100, the INVITE's 200 (resends that crossed the ACK aside), then the BYE's 200";
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(sip_header_of(got[3], "CSeq"), "2 BYE");
    for (int i : {1, 2}) {
        SCOPED_TRACE(lines[i]);
        const std::string& m = got[i];
        EXPECT_NE(sip_header_of(m, "Supported"), "");
        EXPECT_NE(sip_header_of(m, "Allow"), "");
        EXPECT_NE(sip_header_of(m, "Allow-Events"), "");
        EXPECT_NE(sip_header_of(m, "User-Agent"), "");
        EXPECT_EQ(sip_header_of(m, "Content-Type"), "application/sdp");
        EXPECT_TRUE(std::regex_search(m, std::regex("\nm=audio [0-9]+ RTP/AVP 18 0 101\r?\n"))) << m;
        EXPECT_NE(m.find("a=fmtp:18 annexb=no"), std::string::npos) << m;
        EXPECT_NE(m.find("a=fmtp:101 0-16"), std::string::npos) << m;
        EXPECT_NE(m.find("a=sendrecv"), std::string::npos) << m;
    }
}

TEST_F(invite_daemon, reliable_provisional_responses_count_up_and_a_refusal_ends_the_ringing_leg)
{
    std::string slot = call_until_state_asked("uac_reliable_ringing");
    ASSERT_NE(slot, "");
    set_state(slot, 183, "Session Progress");
    set_state(slot, 480, "Temporarily Unavailable");
    ASSERT_EQ(sipp_result(), 0) << failure_text();
    EXPECT_NE(bus.wait_for("<sns:DialogHangup><Call-ID>" + slot + "</Call-ID>", 10), "");

    std::vector<std::string> got = received();
    ASSERT_GE(got.size(), 4u);
    const struct {
        const char* line;
        const char* require;
        const char* rseq;
    } expected[] = {
        {"SIP/2.0 100 Trying", "", ""},
        {"SIP/2.0 180 Ringing", "100rel", "1"},
        {"SIP/2.0 183 Session Progress", "100rel", "2"},
        {"SIP/2.0 480 Temporarily Unavailable", "", ""},
    };
    for (size_t i = 0; i < 4; i++) {
        SCOPED_TRACE(expected[i].line);
        EXPECT_EQ(sip_first_line(got[i]), expected[i].line);
        EXPECT_EQ(sip_header_of(got[i], "Require"), expected[i].require);
        EXPECT_EQ(sip_header_of(got[i], "RSeq"), expected[i].rseq);
    }
}

} // namespace invite_daemon_test
