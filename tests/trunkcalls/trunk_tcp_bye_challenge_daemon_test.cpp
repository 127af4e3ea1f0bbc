// From outside, a provider's gateway that speaks TCP (sipp with transport
// t1) calls in through trunk "prov", which sends the call to extension 42;
// 42's phone answers and hangs up. Our BYE goes to the gateway on the
// connection its call came in on, and the gateway asks it for credentials
// with 407: the BYE goes again with the trunk's user name and a Digest
// answer, and the call ends: no leg and no call object is left.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/calls/gateway_trunk.h"
#include "tests/calls/phones_daemon.h"

namespace trunk_tcp_bye_challenge_daemon_test {

class trunk_tcp_bye_challenge : public phones_daemon_test {
protected:
    int trunk_port = 0;

    void prepare_directory() override
    {
        phones_daemon_test::prepare_directory();
        trunk_port = free_tcp_udp_port();
        write_gateway_trunk(dir, trunk_port, "42",
                            {{"reg_registrar", "127.0.0.1:" + std::to_string(trunk_port)},
                             {"reg_user", "user1"},
                             {"reg_pass", "Pr0v1derSecret"}});
    }
};

TEST_F(trunk_tcp_bye_challenge, the_gateways_challenge_to_our_bye_is_answered_on_its_connection)
{
    ASSERT_TRUE(wait_log(gateway_trunk_ready_line(trunk_port), 20)) << log_text();
    sipp_phone phone_42 = start_phone("42", "phone-42", "tests/trunkcalls/scenarios/uas_phone_answers_hangs_up.xml");
    ASSERT_GT(phone_42.pid, 0);
    sipp = sipp_start("tests/trunkcalls/scenarios/uac_trunk_caller_challenges_bye.xml", trunk_port, folder(),
                      sip_port, {"-t", "t1", "-mi", "127.0.0.1", "-mp", std::to_string(free_media_port())});
    ASSERT_GT(sipp, 0);
    EXPECT_EQ(sipp_result(), 0) << "the gateway's call is answered and our BYE comes again with credentials\n"
                                << failure_text();
    EXPECT_EQ(sipp_exit_code(phone_42.pid, 30), 0) << phone_text(phone_42) << log_text();
    EXPECT_TRUE(wait_log("Call from a trunk 1", 1)) << log_text();

    std::vector<std::string> byes;
    for (const std::string& m : received())
        if (m.rfind("BYE ", 0) == 0)
            byes.push_back(m);
    ASSERT_EQ(byes.size(), 2u) << sipp_messages(folder());
    EXPECT_NE(sip_header_of(byes[0], "Via").find("SIP/2.0/TCP"), std::string::npos) << byes[0];
    EXPECT_EQ(sip_header_of(byes[0], "Proxy-Authorization"), "") << byes[0];
    std::string answer = sip_header_of(byes[1], "Proxy-Authorization");
    EXPECT_NE(answer.find("username=\"user1\""), std::string::npos) << byes[1];
    EXPECT_NE(answer.find("realm=\"carrier.example\""), std::string::npos) << byes[1];
    EXPECT_NE(answer.find("nonce=\"7be0c2d19a\""), std::string::npos) << byes[1];
    EXPECT_EQ(log_text().find("not answering challenge from"), std::string::npos) << log_text();
    EXPECT_EQ(log_text().find("Pr0v1derSecret"), std::string::npos);

    // No leg and no call object is left.
    EXPECT_TRUE(bus.wait_rows("legs", 0, 10)) << log_text();
    EXPECT_TRUE(bus.wait_rows("cobjs", 0, 10)) << log_text();
}

}  // namespace trunk_tcp_bye_challenge_daemon_test
