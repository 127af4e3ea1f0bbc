// From outside, whom the trunk's credentials answer: extension 201 dials out
// through trunk "prov" (a sipp provider on 127.0.0.1), which redirects the
// call with 302 to a sipp on 127.0.0.2 that challenges the new INVITE. The
// trunk's user name and a Digest response made with its password would let
// that host attack the password offline: no answer goes there, and the log
// says why. The provider's own challenge is answered (outbound_call_daemon).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "outbound_call_daemon.h"

namespace trunk_challenge_targets_daemon_test {

class trunk_challenge_targets : public outbound_call_daemon_fixture {
protected:
    row_cells prov_cells() const override { return {{"redirect", "true"}}; }

    // sipp on 127.0.0.2 and the port running the scenario, in a folder of its own.
    pid_t start_elsewhere(const std::string& scenario, int port, const std::string& name)
    {
        std::string peer_folder = provider_folder(name);
        mkdir(peer_folder.c_str(), 0700);
        std::vector<std::string> args = sipp_call_args(scenario, port);
        for (size_t i = 0; i + 1 < args.size(); i++)
            if (args[i] == "-i")
                args[i + 1] = "127.0.0.2";
        args.push_back("-mp");
        args.push_back(std::to_string(free_media_port()));
        return sipp_spawn(args, port, peer_folder);
    }
};

TEST_F(trunk_challenge_targets, a_host_the_provider_redirects_to_gets_no_answer_to_its_challenge)
{
    int target_port = free_tcp_udp_port();
    const std::string target = "127.0.0.2:" + std::to_string(target_port);
    pid_t elsewhere = start_elsewhere("tests/trunkcalls/scenarios/uas_redirect_target_challenges.xml", target_port,
                                      "elsewhere");
    ASSERT_GT(elsewhere, 0);
    pid_t provider = start_provider("tests/trunkcalls/scenarios/uas_trunk_redirects.xml", trunk_port, "prov",
                                    {"-key", "target", target});
    ASSERT_GT(provider, 0);
    dial("tests/trunkcalls/scenarios/uac_dial_refused.xml", "0401234567");
    EXPECT_EQ(sipp_exit_code(provider, 30), 0) << slurp_file(provider_folder("prov") + "/sipp.txt") << log_text();
    EXPECT_EQ(sipp_exit_code(elsewhere, 30), 0)
        << "one INVITE, its challenge and the ACK, and no second INVITE\n"
        << slurp_file(provider_folder("elsewhere") + "/sipp.txt") << log_text();

    std::string trace = sipp_messages(provider_folder("elsewhere"));
    EXPECT_NE(trace.find("INVITE sip:49401234567@" + target), std::string::npos) << "the redirect was followed\n"
                                                                                  << trace;
    EXPECT_EQ(trace.find("Authorization:"), std::string::npos) << trace;
    EXPECT_EQ(trace.find("username="), std::string::npos) << trace;
    EXPECT_TRUE(wait_log("not answering challenge from " + target, 5)) << log_text();
}

}  // namespace trunk_challenge_targets_daemon_test
