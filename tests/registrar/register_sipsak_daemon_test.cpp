// sipsak, an independent SIP tool, registers with Digest at the running
// daemon whose application is the test bus: it must end content, and the
// application must have been asked once for the policy and told of the binding.
#include <gtest/gtest.h>

#include "tests/common/sipsak_peer.h"
#include "tests/registrar/register_daemon_fixture.h"

namespace register_sipsak_daemon_test {

using namespace register_daemon_fixture;

class register_sipsak : public register_daemon_fixture::register_daemon {
protected:
    void SetUp() override
    {
        daemon_test::SetUp();
        start_with(std::string(found_policy_rule) + grant_asked_rule);
    }
};

TEST_F(register_sipsak, sipsak_registers_with_digest_and_the_application_hears_of_it)
{
    sipsak_registration phone = sipsak_register(sip_port, 60);
    const std::string& out = phone.output;
    EXPECT_TRUE(phone.ok) << out;
    EXPECT_NE(out.find("401 Authentication Required"), std::string::npos) << out;
    EXPECT_NE(out.find("200 Ok"), std::string::npos) << out;
    EXPECT_EQ(events_named("GetRegisterPolicy"), 1);
    EXPECT_GE(events_named("RegisterRequest"), 1);
    EXPECT_EQ(log_text().find("alice-secret"), std::string::npos);
}

} // namespace register_sipsak_daemon_test
