// A registration over TCP lives on its connection: when the phone closes it,
// the registration goes at once and the application hears RegisterExpires.
#include <gtest/gtest.h>

#include "tests/registrar/register_daemon_fixture.h"

namespace register_tcp_daemon_test {

using namespace register_daemon_fixture;

class register_tcp : public register_daemon_fixture::register_daemon {
protected:
    void SetUp() override
    {
        daemon_test::SetUp();
        start_with(std::string(found_policy_rule) + grant_asked_rule);
    }
};

TEST_F(register_tcp, closing_the_connection_removes_the_registration_and_reports_it)
{
    int s = loopback_tcp_connect(sip_port);
    ASSERT_GE(s, 0);
    sockaddr_in own = {};
    socklen_t length = sizeof own;
    getsockname(s, (sockaddr*)&own, &length);
    // Only the Via and Contact name the phone: a placeholder phone of the
    // right address and port writes the texts.
    udp_phone names;
    names.port = ntohs(own.sin_port);
    register_message m;
    m.call_id = "reg-tcp";
    m.via_transport = "TCP";
    send_all(s, register_text(names, m));
    std::string challenge = router_daemon_util::tcp_receive_message(s);
    ASSERT_EQ(status_line(challenge), "SIP/2.0 401 Authentication Required") << challenge;
    m.cseq = 2;
    m.extra = alice_authorization(challenge);
    send_all(s, register_text(names, m));
    std::string answer = router_daemon_util::tcp_receive_message(s);
    ASSERT_EQ(status_line(answer), "SIP/2.0 200 Ok") << answer;
    close(s);
    EXPECT_TRUE(wait_log("Registration reg-tcp closed connection, removing it", 10)) << log_text();
    EXPECT_NE(bus.wait_for("<sns:RegisterExpires><Call-ID>reg-tcp</Call-ID>", 5), "");
}

} // namespace register_tcp_daemon_test
