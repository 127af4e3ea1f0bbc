// A phone that repeats a REGISTER over UDP (its timer ran out while the
// application was still deciding) gets one answer for it, not one per copy:
// a second 401 with another tag and nonce, or a 200 the application never
// gave, reaches the phone after it has moved on to its next request.
#include <gtest/gtest.h>

#include "tests/registrar/register_daemon_fixture.h"

namespace register_repeated_request_daemon_test {

using namespace register_daemon_fixture;

const char* silent_policy_rule = "GetRegisterPolicy\t\n";
const char* silent_request_rule = "RegisterRequest\t\n";

class register_repeated_request : public register_daemon {
protected:
    udp_phone phone;
    register_message m;

    void SetUp() override { daemon_test::SetUp(); }

    void send_times(int copies)
    {
        for (int i = 0; i < copies; i++)
            phone.send(sip_port, register_text(phone, m));
    }

    // Every datagram that reaches the phone within ms.
    std::vector<std::string> answers_within(int ms)
    {
        std::vector<std::string> got;
        for (std::string answer = phone.receive_within(ms); !answer.empty(); answer = phone.receive_within(ms))
            got.push_back(answer);
        return got;
    }
};

TEST_F(register_repeated_request, copies_held_for_the_policy_get_one_challenge)
{
    start_with(silent_policy_rule);
    send_times(3);
    ASSERT_NE(bus.wait_for("<sns:GetRegisterPolicy>", 10), "");
    // The copies are in before the policy goes out.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    bus.send_command("<sns:SetRegisterPolicy><CallID>reg-1</CallID><Found>true</Found><Realm>127.0.0.1</Realm>"
                     "<Username>alice</Username><Password>alice-secret</Password></sns:SetRegisterPolicy>");
    std::vector<std::string> answers = answers_within(700);
    ASSERT_EQ(answers.size(), 1u) << (answers.empty() ? "" : answers.back()) << log_text();
    EXPECT_EQ(status_line(answers[0]), "SIP/2.0 401 Authentication Required");
    // A copy that comes after the challenge gets the same challenge again.
    send_times(1);
    std::string again = phone.receive();
    EXPECT_EQ(header(again, "To"), header(answers[0], "To"));
    EXPECT_EQ(header(again, "WWW-Authenticate"), header(answers[0], "WWW-Authenticate"));
}

TEST_F(register_repeated_request, copies_waiting_for_the_application_get_its_answer_once)
{
    start_with(std::string(found_policy_rule) + silent_request_rule);
    phone.send(sip_port, register_text(phone, m));
    std::string challenge = phone.receive();
    ASSERT_EQ(status_line(challenge), "SIP/2.0 401 Authentication Required") << challenge;
    m.cseq = 2;
    m.extra = alice_authorization(challenge);
    send_times(1);
    ASSERT_NE(bus.wait_for("<sns:RegisterRequest>", 10), "");
    send_times(2);
    EXPECT_EQ(answers_within(500).size(), 0u) << "nothing is granted before the application answers";
    bus.send_command("<sns:RegisterResponse><CallID>reg-1</CallID><CSeq>2</CSeq><Expires>60</Expires>"
                     "</sns:RegisterResponse>");
    std::vector<std::string> answers = answers_within(700);
    ASSERT_EQ(answers.size(), 1u) << log_text();
    EXPECT_EQ(status_line(answers[0]), "SIP/2.0 200 Ok");
    EXPECT_EQ(events_named("RegisterRequest"), 1);
    EXPECT_EQ(events_named("RRU"), 0);
}

} // namespace register_repeated_request_daemon_test
