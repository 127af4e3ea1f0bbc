// Keep-alives of registered trunks in the running daemon, as the registrar
// (a UDP socket of the test) sees them: the kind the outbound proxy's URI
// asks for at the interval it gives, CRLFs and a second Proxy-Require for a
// registrar that announces the firewall extension, and silence after a
// refused REGISTER.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/common/bus_call_daemon.h"
#include "tests/common/bus_events.h"
#include "tests/corebus/udp_registrar.h"

namespace trunk_keepalive_daemon_test {

struct registrar {
    int fd = -1;
    int port = 0;
};

class trunk_keepalive_daemon : public bus_call_daemon_test {
protected:
    std::vector<registrar> registrars;
    bus_event_reader bus;

    void SetUp() override
    {
        bus_call_daemon_test::SetUp();
        ASSERT_TRUE(bus.connect(bus_port));
    }
    void TearDown() override
    {
        bus_call_daemon_test::TearDown();
        for (registrar& r : registrars)
            close(r.fd);
    }
    // Trunk "name" registering at a registrar of its own, which is also its
    // outbound proxy with the URI parameters given.
    registrar& setup_trunk(const std::string& name, const std::string& proxy_params, const std::string& extra = "")
    {
        registrar r;
        r.fd = loopback_udp_socket(r.port);
        EXPECT_GE(r.fd, 0);
        registrars.push_back(r);
        std::string address = "127.0.0.1:" + std::to_string(r.port);
        bus.send_command("<sns:SetupTrunk><Name>" + name + "</Name><TrunkName>T" + name + "</TrunkName>"
                         "<Account>4930555</Account><Registrar>" + address + "</Registrar><OutboundProxy>sip:" +
                         address + proxy_params + "</OutboundProxy>" + extra + "</sns:SetupTrunk>");
        return registrars.back();
    }
    // Waits for the trunk's REGISTER and answers it; the REGISTER.
    std::string answer_register(const registrar& r, const std::string& status, const std::string& extra = "")
    {
        std::string reg = udp_registrar_wait(r.fd, "REGISTER ", 15);
        EXPECT_NE(reg, "") << log_text();
        if (!reg.empty())
            udp_send_to(r.fd, sip_port, udp_registrar_answer(reg, status, extra));
        return reg;
    }
};

TEST_F(trunk_keepalive_daemon, the_outbound_proxy_chooses_crlf_or_stun_at_its_interval)
{
    struct keepalive_case {
        const char* params;
        size_t size;            // of each keep-alive
        std::string start;      // its first bytes
    };
    std::vector<keepalive_case> cases = {
        {";keepalive=crlf;interval=1", 2, "\r\n"},
        {";keepalive=STUN;interval=1", 28, std::string("\x00\x01\x00\x08", 4)},
    };
    for (size_t i = 0; i < cases.size(); i++) {
        const keepalive_case& c = cases[i];
        registrar& r = setup_trunk(std::to_string(i + 1), c.params);
        answer_register(r, "200 OK");
        // A retransmission of the REGISTER that crossed our answer is no
        // keep-alive: skip it.
        std::vector<std::string> seen;
        while (seen.size() < 3) {
            std::string k = udp_receive(r.fd, 3000);
            if (k.rfind("REGISTER ", 0) != 0)
                seen.push_back(k);
        }
        for (const std::string& k : seen) {
            EXPECT_EQ(k.size(), c.size) << c.params;
            EXPECT_EQ(k.substr(0, c.start.size()), c.start) << c.params;
        }
        // Each STUN keep-alive is a new request with an id of its own.
        if (c.size == 28) {
            EXPECT_NE(seen[0].substr(4, 16), seen[1].substr(4, 16));
            EXPECT_NE(seen[1].substr(4, 16), seen[2].substr(4, 16));
        }
    }
}

TEST_F(trunk_keepalive_daemon, a_refused_register_stops_the_keepalives)
{
    registrar& r = setup_trunk("1", ";keepalive=crlf;interval=1");
    answer_register(r, "200 OK");
    EXPECT_EQ(udp_receive(r.fd, 3000), "\r\n");
    bus.send_command("<sns:ReregisterTrunk><Name>1</Name></sns:ReregisterTrunk>");
    answer_register(r, "403 Forbidden");
    ASSERT_TRUE(wait_log("Registration on trunk 1 (T1) failed. Retry in 60 seconds", 10)) << log_text();
    // Whatever was on its way before the refusal.
    while (!udp_receive(r.fd, 200).empty()) {
    }
    EXPECT_EQ(udp_receive(r.fd, 3000), "") << "no keep-alive after the refusal";
}

TEST_F(trunk_keepalive_daemon, a_firewall_registrar_gets_crlf_every_ten_seconds_and_its_proxy_require)
{
    registrar& r = setup_trunk("1", "", "<ProxyRequire>x-carrier</ProxyRequire>");
    std::string first = answer_register(r, "200 OK", "Supported: com.nortelnetworks.firewall\r\n");
    EXPECT_EQ(first.find("com.nortelnetworks.firewall"), std::string::npos) << first;
    // The proxy asks for no keep-alive: the CRLF is the firewall rule's.
    EXPECT_EQ(udp_registrar_wait(r.fd, "\r\n", 12), "\r\n");
    bus.send_command("<sns:ReregisterTrunk><Name>1</Name></sns:ReregisterTrunk>");
    std::string next = answer_register(r, "200 OK");
    EXPECT_NE(next.find("\r\nProxy-Require: x-carrier\r\n"), std::string::npos) << next;
    EXPECT_NE(next.find("\r\nProxy-Require: com.nortelnetworks.firewall\r\n"), std::string::npos) << next;
}

}  // namespace trunk_keepalive_daemon_test
