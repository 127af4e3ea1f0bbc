// Trunk identification and address discovery in the running daemon: INVITEs
// from other loopback addresses are matched against the trunks the bus set
// up (a DID dialled in national form included), a host name in Address is
// resolved by dnsmasq, and the discovery request never reaches the wire.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "tests/common/bus_call_daemon.h"
#include "tests/common/bus_events.h"
#include "tests/common/dnsmasq.h"

namespace trunk_identify_daemon_test {

// A UDP socket on 127.0.0.<last> at a port the kernel picks; -1 on failure.
int socket_on(int last)
{
    int s = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(0x7f000000u | (unsigned)last);
    if (s >= 0 && bind(s, (sockaddr*)&a, sizeof a) != 0) {
        close(s);
        return -1;
    }
    return s;
}

std::string invite_text(const std::string& user, int last, const std::string& call_id)
{
    std::string host = "127.0.0." + std::to_string(last);
    return "INVITE sip:" + user + "@127.0.0.1 SIP/2.0\r\nVia: SIP/2.0/UDP " + host + ";branch=z9hG4bK-" + call_id +
           "\r\nFrom: <sip:caller@" + host + ">;tag=" + call_id + "\r\nTo: <sip:" + user + "@127.0.0.1>\r\n"
           "Call-ID: " + call_id + "\r\nCSeq: 1 INVITE\r\nContact: <sip:caller@" + host + ">\r\n"
           "Max-Forwards: 70\r\nContent-Length: 0\r\n\r\n";
}

class trunk_identify_daemon : public bus_call_daemon_test {
protected:
    peer_process dnsmasq;
    std::unique_ptr<dnsmasq_host_root> host_root;
    int dns_port = 0;

    void SetUp() override
    {
        dns_port = free_udp_port();
        host_root = std::make_unique<dnsmasq_host_root>(dns_port);
        ASSERT_TRUE(host_root->ok());
        ASSERT_TRUE(dnsmasq_start(dnsmasq, dns_port, "trunk.test", {"--host-record=gw.trunk.test,127.0.0.4"}));
        bus_call_daemon_test::SetUp();
    }
    void TearDown() override
    {
        bus_call_daemon_test::TearDown();
        host_root.reset();
    }

    // Sends the INVITE from 127.0.0.<last> and waits for the decision's line.
    bool identified(const std::string& user, int last, const std::string& line)
    {
        int s = socket_on(last);
        if (s < 0)
            return false;
        udp_send_to(s, sip_port, invite_text(user, last, "identify-" + std::to_string(last) + "-" + user));
        bool seen = wait_log(line, 10);
        close(s);
        return seen;
    }
};

TEST_F(trunk_identify_daemon, a_did_in_national_form_and_an_unknown_source)
{
    bus_event_reader bus;
    ASSERT_TRUE(bus.connect(bus_port));
    bus.send_command("<sns:SetupTrunk><Name>31</Name><TrunkName>Carrier</TrunkName><Address>127.0.0.3</Address>"
                     "<CountryCode>49</CountryCode><AreaCode>30</AreaCode><DID>+4930123456</DID></sns:SetupTrunk>");
    bus.send_command("<sns:SetupTrunk><Name>32</Name><Address>127.0.0.3</Address></sns:SetupTrunk>");
    ASSERT_TRUE(wait_log("Trunk 32 () is associated with the following addresses: 127.0.0.3", 10)) << log_text();
    EXPECT_TRUE(identified("030123456", 3, "Identify trunk (IP address and DID match) 31")) << log_text();
    EXPECT_TRUE(identified("030999999", 3, "Identify trunk (IP address match) 32")) << log_text();
    EXPECT_TRUE(identified("030123456", 5, "Could not find a trunk (2 trunks)")) << log_text();
}

TEST_F(trunk_identify_daemon, address_names_resolve_and_the_discovery_stays_off_the_wire)
{
    int proxy_port = 0;
    int proxy = loopback_udp_socket(proxy_port);
    ASSERT_GE(proxy, 0);
    bus_event_reader bus;
    ASSERT_TRUE(bus.connect(bus_port));
    bus.send_command("<sns:SetupTrunk><Name>41</Name><TrunkName>Gateway</TrunkName><Address>gw.trunk.test"
                     "</Address></sns:SetupTrunk>");
    ASSERT_TRUE(wait_log("Trunk 41 (Gateway) is associated with the following addresses: 127.0.0.4", 10))
        << log_text();
    EXPECT_TRUE(identified("100", 4, "Identify trunk (IP address match) 41")) << log_text();

    // The proxy is resolved as a request would be routed there; only the
    // REGISTER arrives.
    bus.send_command("<sns:SetupTrunk><Name>42</Name><TrunkName>Proxied</TrunkName><Account>4930555</Account>"
                     "<Registrar>carrier.trunk.test</Registrar><OutboundProxy>sip:127.0.0.1:" +
                     std::to_string(proxy_port) + "</OutboundProxy></sns:SetupTrunk>");
    std::string first = udp_receive(proxy, 10000);
    EXPECT_EQ(first.rfind("REGISTER sip:carrier.trunk.test SIP/2.0\r\n", 0), 0u) << first;
    EXPECT_TRUE(wait_log("Trunk 42 (Proxied) is associated with the following addresses: udp:127.0.0.1:" +
                         std::to_string(proxy_port), 10)) << log_text();

    // A name that does not resolve leaves nothing trusted; the REGISTER goes all the same.
    bus.send_command("<sns:SetupTrunk><Name>43</Name><TrunkName>Lost</TrunkName><Account>4930556</Account>"
                     "<Registrar>127.0.0.1:" + std::to_string(proxy_port) + "</Registrar>"
                     "<Address>missing.trunk.test</Address></sns:SetupTrunk>");
    std::string next;
    for (std::string d = udp_receive(proxy, 10000); !d.empty(); d = udp_receive(proxy, 1000)) {
        EXPECT_EQ(d.find("DISCOVER"), std::string::npos) << d;
        if (d.find("sip:4930556@") != std::string::npos && next.empty())
            next = d;
    }
    EXPECT_EQ(next.rfind("REGISTER sip:127.0.0.1:" + std::to_string(proxy_port) + " SIP/2.0\r\n", 0), 0u) << next;
    EXPECT_EQ(log_text().find("Trunk 43 (Lost) is associated"), std::string::npos);
    EXPECT_EQ(first.find("DISCOVER"), std::string::npos);
    close(proxy);
}

}  // namespace trunk_identify_daemon_test
