// From outside, the daemon up with its rows: extension 201 (a sipp phone)
// dials outside numbers, the dial plan sends them to trunks whose providers
// are sipp peers. The provider sees the call as the trunk's settings say
// (request URI in the trunk's number form, 201's caller id from the trunk's
// list, the registered account as P-Preferred-Identity, the trunk's
// credentials on a challenge), 201 hears the progress and the answer, and
// 201's BYE ends the provider's leg. Numbers the dial plan or the rates
// refuse, and a provider that never answers, end 201's call with their
// code; the trunk's password is never written to the log.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "outbound_call_daemon.h"
#include "tests/common/pcap_voice.h"

namespace outbound_call_daemon_test {

class outbound_call_daemon : public outbound_call_daemon_fixture {};

std::vector<std::string> messages_starting(const std::string& log, const std::string& prefix)
{
    std::vector<std::string> out;
    for (const std::string& m : sipp_received_messages(log))
        if (m.rfind(prefix, 0) == 0)
            out.push_back(m);
    return out;
}

TEST_F(outbound_call_daemon, an_answered_call_leaves_through_the_trunk_as_the_trunk_says)
{
    pid_t provider = start_provider("tests/trunkcalls/scenarios/uas_trunk_challenges_answers.xml", trunk_port, "prov");
    ASSERT_GT(provider, 0);
    EXPECT_EQ(dial("tests/trunkcalls/scenarios/uac_dials_out.xml", "0401234567"), 0)
        << "201 gets the answer and its BYE is taken\n" << failure_text();
    EXPECT_EQ(sipp_exit_code(provider, 30), 0) << "the provider challenges, answers and gets the BYE\n"
                                               << slurp_file(provider_folder("prov") + "/sipp.txt") << log_text();

    std::string trace = sipp_messages(provider_folder("prov"));
    std::vector<std::string> invites = messages_starting(trace, "INVITE ");
    ASSERT_EQ(invites.size(), 2u) << trace;
    const std::string port = std::to_string(trunk_port);
    for (const std::string& invite : invites) {
        // 0401234567 in the global form +49401234567, without the plus.
        EXPECT_EQ(sip_first_line(invite), "INVITE sip:49401234567@127.0.0.1:" + port + ";user=phone SIP/2.0")
            << invite;
        // 201's word of the trunk's caller-id list, in the trunk's form.
        EXPECT_NE(invite.find("From: <sip:4930111111@localhost;user=phone>"), std::string::npos) << invite;
        EXPECT_NE(invite.find("P-Preferred-Identity: <sip:4930555@127.0.0.1:" + port + ">"), std::string::npos)
            << invite;
        EXPECT_EQ(invite.find("Diversion:"), std::string::npos) << invite;
    }
    EXPECT_EQ(invites[0].find("Proxy-Authorization:"), std::string::npos) << invites[0];
    size_t answer = invites[1].find("Proxy-Authorization: Digest ");
    ASSERT_NE(answer, std::string::npos) << invites[1];
    std::string answer_line = invites[1].substr(answer, invites[1].find('\n', answer) - answer);
    EXPECT_NE(answer_line.find("username=\"user1\""), std::string::npos) << answer_line;
    EXPECT_NE(answer_line.find("realm=\"carrier.example\""), std::string::npos) << answer_line;

    std::vector<std::string> got;
    for (const std::string& m : received())
        got.push_back(sip_first_line(m));
    auto has = [&](const std::string& line) { return std::find(got.begin(), got.end(), line) != got.end(); };
    EXPECT_TRUE(has("SIP/2.0 183 Session Progress")) << "the ringback as early media\n" << trace;
    EXPECT_TRUE(has("SIP/2.0 200 Ok") || has("SIP/2.0 200 OK")) << trace;

    // With every log category at level 9 and the SIP messages of the dialog
    // in the log, the trunk's password is still nowhere in it.
    EXPECT_EQ(log_text().find(trunk_password), std::string::npos);
}

TEST_F(outbound_call_daemon, the_providers_bye_ends_the_callers_leg)
{
    pid_t provider = start_provider("tests/trunkcalls/scenarios/uas_trunk_answers_hangs_up.xml", trunk_port, "prov");
    ASSERT_GT(provider, 0);
    EXPECT_EQ(dial("tests/trunkcalls/scenarios/uac_dials_out_far_hangup.xml", "0401234567"), 0)
        << "201 gets the answer, then the BYE\n" << failure_text();
    EXPECT_EQ(sipp_exit_code(provider, 30), 0) << slurp_file(provider_folder("prov") + "/sipp.txt") << log_text();
    // No leg and no call object is left.
    EXPECT_TRUE(bus.wait_rows("legs", 0, 10)) << log_text();
    EXPECT_TRUE(bus.wait_rows("cobjs", 0, 10)) << log_text();
}

TEST_F(outbound_call_daemon, the_providers_early_media_reaches_the_caller)
{
    std::string voice = pcap_voice_bytes();
    ASSERT_GT(voice.size(), 8000u);
    tshark_capture at_caller;
    bool session_progress = dial_heard_at_caller(at_caller, "tests/trunkcalls/scenarios/uas_trunk_early_media.xml",
                                                 {"-key", "pcap", pcap_voice_file, "-mi", "127.0.0.1"});
    // The provider's voice reached 201 through the bridge the 183 with a
    // session asked for: 3 s before the answer are 100 packets, the second
    // after it at most 40.
    EXPECT_GT(count_voice_packets(at_caller, voice), 50) << log_text();
    EXPECT_TRUE(session_progress) << failure_text();
}

// The rates load late, on the housekeeping thread after its pause: the
// refusals that need them share one daemon.
TEST_F(outbound_call_daemon, numbers_without_a_way_out_get_not_found_and_without_credit_the_caller_hears_why)
{
    struct refusal_case {
        const char* why;
        const char* number;
        const char* log_line;   // a line the refusal writes, "" for none checked
    } cases[] = {
        {"the dial plan blocks it", "9123", "is not allowed"},
        {"the entry names a trunk row that is not there", "0812345", ""},
        {"the trunk has rates, none for the number", "0712345", "No rate found for destination <sip:12345@127.0.0.1:"},
    };
    ASSERT_TRUE(wait_log("Table rates: Finished reading", 30)) << log_text();
    for (const refusal_case& c : cases) {
        EXPECT_EQ(dial("tests/trunkcalls/scenarios/uac_dial_refused.xml", c.number), 0) << c.why << failure_text();
        EXPECT_EQ(failure_line(), "SIP/2.0 404 Not Found") << c.why;
        if (*c.log_line) {
            EXPECT_TRUE(wait_log(c.log_line, 5)) << c.why << log_text();
        }
    }
    EXPECT_TRUE(wait_log(" on trunk rated", 5)) << log_text();

    // Without the credit for the first charge the caller hears why, and
    // nothing goes to the trunk. Counted from here: the lines of the
    // refusals above are not this call's.
    const std::string to_trunk = "SIP Tx udp:127.0.0.1:" + std::to_string(trunk_port);
    const std::string no_credit = "Extension 201 has not enough credit for destination <sip:";
    int trunk_before = count_in_log(to_trunk);
    int no_credit_before = count_in_log(no_credit);
    int announcement_before = count_in_log("ex_empty.wav");
    EXPECT_EQ(dial("tests/trunkcalls/scenarios/uac_dial_given_up.xml", "0612345"), 0) << failure_text();
    EXPECT_TRUE(wait_log_count(no_credit, no_credit_before + 1, 5)) << log_text();
    EXPECT_TRUE(wait_log_count("ex_empty.wav", announcement_before + 1, 5)) << log_text();
    EXPECT_EQ(count_in_log(to_trunk), trunk_before) << log_text();
}

class outbound_call_request_timeout : public outbound_call_daemon_fixture {
protected:
    row_cells prov_cells() const override { return {{"request_timeout", "3"}}; }
};

TEST_F(outbound_call_request_timeout, a_provider_that_only_tries_is_cancelled_and_the_caller_gets_408)
{
    pid_t provider = start_provider("tests/trunkcalls/scenarios/uas_trunk_only_trying.xml", trunk_port, "prov");
    ASSERT_GT(provider, 0);
    EXPECT_EQ(dial("tests/trunkcalls/scenarios/uac_dial_refused.xml", "0401234567"), 0) << failure_text();
    EXPECT_EQ(failure_line(), "SIP/2.0 408 Request Timeout") << failure_text();
    EXPECT_EQ(sipp_exit_code(provider, 30), 0) << "the provider gets the CANCEL\n"
                                               << slurp_file(provider_folder("prov") + "/sipp.txt") << log_text();
    // The trunk's 3 s, from the times sipp stamped on the messages: 201's
    // INVITE to its 408, and the provider's INVITE to its CANCEL.
    std::string caller = sipp_messages(folder());
    std::string trunk = sipp_messages(provider_folder("prov"));
    double invite = sipp_first_time(caller, false, "INVITE ");
    double refusal = sipp_first_time(caller, true, "SIP/2.0 408 ");
    double trunk_invite = sipp_first_time(trunk, true, "INVITE ");
    double cancel = sipp_first_time(trunk, true, "CANCEL ");
    ASSERT_GT(invite, 0) << caller;
    ASSERT_GT(refusal, 0) << caller;
    ASSERT_GT(trunk_invite, 0) << trunk;
    ASSERT_GT(cancel, 0) << trunk;
    EXPECT_NEAR(refusal - invite, 3.0, 0.5) << caller << log_text();
    EXPECT_NEAR(cancel - trunk_invite, 3.0, 0.5) << trunk << log_text();
}

}  // namespace outbound_call_daemon_test
