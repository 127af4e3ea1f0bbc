// From outside, a MESSAGE from a provider's gateway that the daemon knows as
// trunk "prov": it is challenged with the trunk's user name and password
// (the realm the Request-URI's host), taken with the right answer and
// refused with the wrong one.
#include <gtest/gtest.h>

#include <string>

#include "tests/calls/gateway_trunk.h"
#include "tests/calls/phones_daemon.h"

namespace trunk_message_daemon_test {

class trunk_message_daemon : public phones_daemon_test {
protected:
    int trunk_port = 0;

    void prepare_directory() override
    {
        phones_daemon_test::prepare_directory();
        trunk_port = free_tcp_udp_port();
        write_gateway_trunk(dir, trunk_port, "42", {{"reg_user", "prov-user"}, {"reg_pass", "prov-secret"}});
    }
};

TEST_F(trunk_message_daemon, a_gateways_message_is_challenged_with_the_trunks_credentials)
{
    ASSERT_TRUE(wait_log(gateway_trunk_ready_line(trunk_port), 20)) << log_text();
    struct {
        const char* password;
        bool taken;
    } cases[] = {{"prov-secret", true}, {"guess", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.password);
        sipp = sipp_start("tests/trunkcalls/scenarios/uac_trunk_message_digest.xml", trunk_port, folder(), sip_port,
                          {"-au", "prov-user", "-ap", c.password});
        ASSERT_GT(sipp, 0);
        int result = sipp_result();
        if (c.taken)
            EXPECT_EQ(result, 0) << failure_text() << log_text();
        else
            EXPECT_NE(result, 0) << failure_text();
    }
    EXPECT_TRUE(wait_log("Digest: password of prov-user does not match", 5)) << log_text();
    EXPECT_EQ(log_text().find("prov-secret"), std::string::npos);
}

} // namespace trunk_message_daemon_test
