// The application's answers about registrations over the bus, seen from a
// phone: requests held until the policy comes, a policy without an account,
// the answer to one held REGISTER by its CSeq, and a new password.
#include <gtest/gtest.h>

#include "tests/registrar/register_daemon_fixture.h"

namespace register_commands_daemon_test {

using namespace register_daemon_fixture;

// Plays the application by hand: a rule with nothing after its tab leaves that event unanswered,
// so the daemon holds the request until the test sends the reply itself. A test starts the daemon
// with such rules, sends a REGISTER, waits for the bus event or log line showing that it is held,
// sends the command and reads what the phone got. That wait must come first, because a command
// whose Call-ID or CSeq matches nothing held is logged and answers no phone.
const char* silent_policy_rule = "GetRegisterPolicy\t\n";
const char* silent_request_rule = "RegisterRequest\t\n";

// Realm, user and password stay those that alice_authorization signs with, even when Found says
// no, so a 404 comes from Found alone.
std::string policy_command(const std::string& found, const std::string& call_id = "reg-1")
{
    return "<sns:SetRegisterPolicy><CallID>" + call_id + "</CallID><Found>" + found +
           "</Found><Realm>127.0.0.1</Realm><Username>alice</Username><Password>alice-secret</Password>"
           "</sns:SetRegisterPolicy>";
}

// The fields go in as they stand, so a caller that means one held REGISTER must put its CSeq
// element there itself.
std::string response_command(const std::string& fields, const std::string& call_id = "reg-1")
{
    return "<sns:RegisterResponse><CallID>" + call_id + "</CallID>" + fields + "</sns:RegisterResponse>";
}

class register_commands : public register_daemon_fixture::register_daemon {
protected:
    udp_phone phone;
    register_message m;

    void SetUp() override { daemon_test::SetUp(); }

    // Sends without waiting for an answer.
    void send_only(const register_message& message) { phone.send(sip_port, register_text(phone, message)); }

    // A REGISTER with CSeq cseq, its challenge, and the answer with CSeq
    // cseq + 1 sent: that one passes its check and waits for the application.
    void send_checked_register(int cseq)
    {
        m.cseq = cseq;
        // Drops an Authorization left by an earlier call, so that this request draws a fresh
        // challenge.
        m.extra = "";
        phone.send(sip_port, register_text(phone, m));
        // Takes the next datagram whatever its CSeq, so no unread answer may be waiting on the
        // phone.
        std::string challenge = phone.receive();
        // m keeps this number and the Authorization afterwards: send_checked_register(4) leaves
        // CSeq 5 as the held request.
        m.cseq = cseq + 1;
        m.extra = alice_authorization(challenge);
        send_only(m);
    }
};

TEST_F(register_commands, eleven_requests_before_the_policy_drop_the_first_and_replay_ten_in_order)
{
    start_with(silent_policy_rule);
    for (int cseq = 1; cseq <= 11; cseq++) {
        m.cseq = cseq;
        send_only(m);
    }
    // The count in the log takes in the eleventh arrival, so the policy cannot overtake a request
    // still on its way.
    ASSERT_TRUE(wait_log("Security has 11 pending packets", 10)) << log_text();
    EXPECT_EQ(phone.receive_within(300), "") << "held requests are not answered";
    EXPECT_EQ(events_named("GetRegisterPolicy"), 1);
    bus.send_command(policy_command("true"));
    for (int cseq = 2; cseq <= 11; cseq++) {
        std::string answer = phone.receive();
        EXPECT_EQ(status_line(answer), "SIP/2.0 401 Authentication Required") << answer;
        EXPECT_EQ(header(answer, "CSeq"), std::to_string(cseq) + " REGISTER");
    }
    // CSeq 1 was pushed out by the eleventh request and gets no answer even now.
    EXPECT_EQ(phone.receive_within(500), "");
}

struct not_found_case {
    const char* why;
    const char* found;
};

class policy_not_found : public register_commands, public ::testing::WithParamInterface<not_found_case> {};

TEST_P(policy_not_found, the_request_gets_404_and_the_registration_goes_a_second_later)
{
    start_with(silent_policy_rule);
    send_only(m);
    ASSERT_NE(bus.wait_for("<sns:GetRegisterPolicy>", 10), "");
    bus.send_command(policy_command(GetParam().found));
    std::string answer = phone.receive();
    EXPECT_EQ(status_line(answer), "SIP/2.0 404 Not Found") << answer;
    EXPECT_NE(bus.wait_for("<sns:RegisterExpires><Call-ID>reg-1</Call-ID>", 5), "");
}

INSTANTIATE_TEST_SUITE_P(cases, policy_not_found,
                         ::testing::Values(not_found_case{"false", "false"},
                                           // Only the lower-case word counts.
                                           not_found_case{"capitals", "TRUE"}),
                         [](const ::testing::TestParamInfo<not_found_case>& info) {
                             return std::string(info.param.why);
                         });

TEST_F(register_commands, a_policy_for_an_unknown_call_id_is_logged)
{
    start_with(silent_policy_rule);
    bus.send_command(policy_command("true", "nobody"));
    EXPECT_TRUE(wait_log("SetRegisterPolicy: Call-ID not found", 10)) << log_text();
}

struct answer_case {
    const char* why;
    std::string fields;
    const char* status;
    const char* retry_after;
};

class held_register_answers : public register_commands, public ::testing::WithParamInterface<answer_case> {};

TEST_P(held_register_answers, the_held_register_is_answered_as_the_command_says)
{
    const answer_case& c = GetParam();
    // The policy comes by rule, so the digest check can pass; the RegisterRequest that follows it
    // is what stays open.
    start_with(std::string(found_policy_rule) + silent_request_rule);
    send_checked_register(1);
    ASSERT_NE(bus.wait_for("<sns:RegisterRequest>", 5), "");
    // send_checked_register(1) used CSeq 1 for the challenge, so the held request is 2.
    bus.send_command(response_command("<CSeq>2</CSeq>" + c.fields));
    std::string answer = phone.receive();
    EXPECT_EQ(status_line(answer), c.status) << answer;
    EXPECT_EQ(header(answer, "Retry-After"), c.retry_after);
}

// The 403 brings a Retry-After of 3600 that the command never names, the 503 brings none, and a
// command without Code counts as acceptance.
INSTANTIATE_TEST_SUITE_P(
    cases, held_register_answers,
    ::testing::Values(answer_case{"code_403", "<Code>403</Code><Explanation>Go Away</Explanation>",
                                  "SIP/2.0 403 Go Away", "3600"},
                      answer_case{"code_503", "<Code>503</Code><Explanation>Busy Now</Explanation>",
                                  "SIP/2.0 503 Busy Now", ""},
                      answer_case{"no_code_accepts", "<Expires>60</Expires>", "SIP/2.0 200 Ok", ""}),
    [](const ::testing::TestParamInfo<answer_case>& info) { return std::string(info.param.why); });

TEST_F(register_commands, of_two_held_registers_the_cseq_picks_one_and_an_unknown_cseq_is_logged)
{
    start_with(std::string(found_policy_rule) + silent_request_rule);
    send_checked_register(4);
    ASSERT_NE(bus.wait_for("<CSeq>5</CSeq>", 5), "");
    // A changed value makes the next one a report too, held beside the first.
    m.cseq = 6;
    // Replaces the Authorization: this source has already passed its check, so CSeq 6 reaches the
    // application without a new challenge.
    m.extra = "User-Agent: Phone/2\r\n";
    send_only(m);
    ASSERT_NE(bus.wait_for("<CSeq>6</CSeq>", 5), "");
    // The unknown number goes first, to show that it leaves CSeq 6 to be answered by the next
    // command.
    bus.send_command(response_command("<CSeq>99</CSeq>"));
    bus.send_command(response_command("<CSeq>6</CSeq><Expires>60</Expires>"));
    std::string answer = phone.receive();
    EXPECT_EQ(status_line(answer), "SIP/2.0 200 Ok") << answer;
    EXPECT_EQ(header(answer, "CSeq"), "6 REGISTER");
    EXPECT_EQ(phone.receive_within(300), "") << "CSeq 5 stays held";
    EXPECT_TRUE(wait_log("RegisterResponse 99 not found", 5)) << log_text();
}

TEST_F(register_commands, an_answer_after_the_second_after_the_check_finds_nothing)
{
    start_with(std::string(found_policy_rule) + silent_request_rule);
    send_checked_register(1);
    // The event marks the whole record as dropped, which is why the log then misses the Call-ID
    // and not just CSeq 2.
    ASSERT_NE(bus.wait_for("<sns:RegisterExpires><Call-ID>reg-1</Call-ID>", 5), "");
    bus.send_command(response_command("<CSeq>2</CSeq>"));
    EXPECT_TRUE(wait_log("RegisterResponse: Can't find Call-ID reg-1", 5)) << log_text();
    EXPECT_EQ(phone.receive_within(300), "");
}

TEST_F(register_commands, set_password_changes_the_next_check_and_an_unknown_id_is_silent)
{
    start_with(std::string(found_policy_rule) + grant_asked_rule);
    ASSERT_EQ(status_line(register_with_digest(phone, m)), "SIP/2.0 200 Ok");
    // The ID is the registration's Call-ID. The command for the unknown ID leaves no log line to
    // wait for, hence the response with CSeq 77 below.
    bus.send_command("<sns:SetPassword><ID>reg-1</ID><Password>new-secret</Password></sns:SetPassword>");
    bus.send_command("<sns:SetPassword><ID>no-such-reg</ID><Password>other-secret</Password></sns:SetPassword>");
    // Commands run in order: once this one has logged, the passwords are set.
    bus.send_command(response_command("<CSeq>77</CSeq>"));
    ASSERT_TRUE(wait_log("RegisterResponse 77 not found", 5)) << log_text();
    // Another source is always checked afresh.
    udp_phone other("127.0.0.2");
    // The copy keeps Call-ID reg-1, whose password was changed, and goes on from CSeq 2: 3 and 4
    // try the old password, 5 and 6 the new one.
    register_message moved = m;
    for (const char* password : {"alice-secret", "new-secret"}) {
        moved.cseq++;
        moved.extra = "";
        std::string challenge = exchange(other, moved);
        ASSERT_EQ(status_line(challenge), "SIP/2.0 401 Authentication Required") << challenge;
        moved.cseq++;
        moved.extra = alice_authorization(challenge, password);
        std::string answer = exchange(other, moved);
        if (std::string(password) == "alice-secret") {
            EXPECT_EQ(header(answer, "Warning"), "399 127.0.0.1 Password does not match") << answer;
        } else {
            EXPECT_EQ(status_line(answer), "SIP/2.0 200 Ok") << answer;
        }
    }
    // A Digest answer carries no password in clear, so the new ones could reach the log only
    // through the SetPassword commands.
    std::string log = log_text();
    EXPECT_EQ(log.find("no-such-reg"), std::string::npos);
    EXPECT_EQ(log.find("new-secret"), std::string::npos);
    EXPECT_EQ(log.find("other-secret"), std::string::npos);
}

} // namespace register_commands_daemon_test
