// A trunk with a STUN server in the running daemon: the binding request leaves
// from the SIP socket and is sent six times a second apart when nobody
// answers; an answer is believed only from the server's address and port with
// the request's id, and its mapped address becomes the REGISTER's Contact; a
// STUN host name without port is looked up as "_stun._udp." first (dnsmasq),
// and a name without an address ends the discovery without a mapped address.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/common/bus_call_daemon.h"
#include "tests/common/bus_events.h"
#include "tests/common/dnsmasq.h"
#include "tests/corebus/udp_registrar.h"

namespace trunk_stun_daemon_test {

// A datagram and the port it came from (0 when none came in time).
std::string receive_from(int fd, int wait_ms, int& out_port)
{
    out_port = 0;
    pollfd p = {fd, POLLIN, 0};
    if (poll(&p, 1, wait_ms) != 1)
        return "";
    char buffer[65536];
    sockaddr_in from = {};
    socklen_t length = sizeof from;
    ssize_t n = recvfrom(fd, buffer, sizeof buffer, 0, (sockaddr*)&from, &length);
    out_port = ntohs(from.sin_port);
    return n > 0 ? std::string(buffer, (size_t)n) : "";
}

// A Binding Response built by hand (RFC 3489 11.1): the request's id and a
// MAPPED-ADDRESS of an IPv4 address (four numbers) and port.
std::string binding_response(const std::string& request, const unsigned char (&address)[4], int port)
{
    std::string r("\x01\x01\x00\x0c", 4);
    r += request.substr(4, 16);
    r += std::string("\x00\x01\x00\x08\x00\x01", 6);
    r += (char)(port >> 8);
    r += (char)(port & 0xff);
    r += std::string((const char*)address, 4);
    return r;
}

class trunk_stun_daemon : public bus_call_daemon_test {
protected:
    int stun_fd = -1, stun_port = 0;
    int registrar_fd = -1, registrar_port = 0;
    bus_event_reader bus;

    void SetUp() override
    {
        stun_fd = loopback_udp_socket(stun_port);
        registrar_fd = loopback_udp_socket(registrar_port);
        ASSERT_GE(stun_fd, 0);
        ASSERT_GE(registrar_fd, 0);
        bus_call_daemon_test::SetUp();
        ASSERT_TRUE(bus.connect(bus_port));
        ASSERT_TRUE(wait_sip_socket(20)) << log_text();
    }
    void TearDown() override
    {
        bus_call_daemon_test::TearDown();
        close(stun_fd);
        close(registrar_fd);
    }
    // The bus takes commands before the SIP sockets are open, and a trunk
    // set up before then has no socket for its binding requests: the test
    // sets up its trunk once the SIP UDP socket is bound.
    bool wait_sip_socket(int seconds) const
    {
        for (int i = 0; i < seconds * 50 && !udp_port_is_bound(sip_port); i++)
            usleep(20000);
        return udp_port_is_bound(sip_port);
    }
    void setup_trunk(const std::string& stun)
    {
        bus.send_command("<sns:SetupTrunk><Name>7</Name><TrunkName>Carrier</TrunkName><Account>4930555</Account>"
                         "<Username>trunkuser</Username><Registrar>127.0.0.1:" + std::to_string(registrar_port) +
                         "</Registrar><Stun>" + stun + "</Stun></sns:SetupTrunk>");
    }
    // The first binding request, checked to come from the SIP socket.
    std::string first_request(int seconds)
    {
        int from = 0;
        std::string r = receive_from(stun_fd, seconds * 1000, from);
        EXPECT_EQ(from, sip_port) << "the request must leave from the SIP socket" << log_text();
        return r;
    }
    std::string register_contact()
    {
        std::string reg = udp_registrar_wait(registrar_fd, "REGISTER ", 15);
        EXPECT_NE(reg, "") << log_text();
        return udp_registrar_header(reg, "Contact");
    }
};

TEST_F(trunk_stun_daemon, without_an_answer_six_sends_then_the_register_without_a_mapped_address)
{
    setup_trunk("127.0.0.1:" + std::to_string(stun_port));
    std::vector<std::string> requests;
    requests.push_back(first_request(10));
    for (int i = 1; i < 6; i++)
        requests.push_back(udp_receive(stun_fd, 3000));
    // Type 1, 8 bytes of attributes, a 16-byte id, CHANGE-REQUEST of zeros.
    ASSERT_EQ(requests[0].size(), 28u);
    EXPECT_EQ(requests[0].substr(0, 4), std::string("\x00\x01\x00\x08", 4));
    EXPECT_EQ(requests[0].substr(20), std::string("\x00\x03\x00\x04\x00\x00\x00\x00", 8));
    for (size_t i = 1; i < requests.size(); i++)
        EXPECT_EQ(requests[i], requests[0]) << "send " << i << " is a retransmission of the same request";
    EXPECT_TRUE(wait_log("No answer from STUN server 127.0.0.1:" + std::to_string(stun_port), 5)) << log_text();
    EXPECT_TRUE(std::string(register_contact()).rfind("<sip:trunkuser@127.0.0.1:" + std::to_string(sip_port) +
                                                      ";transport=udp;line=", 0) == 0);
    EXPECT_EQ(udp_receive(stun_fd, 1500), "") << "no seventh send";
}

TEST_F(trunk_stun_daemon, only_the_servers_answer_with_the_requests_id_sets_the_contact)
{
    setup_trunk("127.0.0.1:" + std::to_string(stun_port));
    std::string request = first_request(10);
    ASSERT_EQ(request.size(), 28u);
    int other_port = 0;
    int other_fd = loopback_udp_socket(other_port);
    ASSERT_GE(other_fd, 0);
    const unsigned char forged[4] = {198, 51, 100, 1};
    std::string wrong_id = request;
    wrong_id[10] ^= 0x5a;
    struct forgery {
        const char* why;
        int fd;
        std::string answer;
    };
    std::vector<forgery> forgeries = {
        {"the right id from another port", other_fd, binding_response(request, forged, 1111)},
        {"another id from the server's port", stun_fd, binding_response(wrong_id, forged, 1111)},
    };
    for (const forgery& f : forgeries) {
        udp_send_to(f.fd, sip_port, f.answer);
        // Still waiting: the request is sent again.
        EXPECT_EQ(udp_receive(stun_fd, 3000), request) << f.why;
    }
    close(other_fd);
    const unsigned char mapped[4] = {192, 0, 2, 77};
    udp_send_to(stun_fd, sip_port, binding_response(request, mapped, 40000));
    std::string contact = register_contact();
    EXPECT_EQ(contact.rfind("<sip:trunkuser@192.0.2.77:40000;transport=udp;line=", 0), 0u) << contact;
    EXPECT_EQ(udp_receive(stun_fd, 1500), "") << "an answered request is not sent again";
    EXPECT_EQ(log_text().find("No answer from STUN server"), std::string::npos);
}

class trunk_stun_srv_daemon : public trunk_stun_daemon {
protected:
    peer_process dnsmasq;
    std::unique_ptr<dnsmasq_host_root> host_root;

    void SetUp() override
    {
        int dns_port = free_udp_port();
        host_root = std::make_unique<dnsmasq_host_root>(dns_port);
        ASSERT_TRUE(host_root->ok());
        stun_fd = loopback_udp_socket(stun_port);
        ASSERT_GE(stun_fd, 0);
        // Only the SRV record names the server's port: a plain lookup of the
        // name would send to 3478.
        ASSERT_TRUE(dnsmasq_start(dnsmasq, dns_port, "stun.test",
                                  {"--srv-host=_stun._udp.carrier.stun.test,s1.stun.test," + std::to_string(stun_port) +
                                       ",0,0",
                                   "--host-record=s1.stun.test,127.0.0.1",
                                   "--host-record=carrier.stun.test,127.0.0.9"}));
        registrar_fd = loopback_udp_socket(registrar_port);
        ASSERT_GE(registrar_fd, 0);
        bus_call_daemon_test::SetUp();
        ASSERT_TRUE(bus.connect(bus_port));
        ASSERT_TRUE(wait_sip_socket(20)) << log_text();
    }
    void TearDown() override
    {
        trunk_stun_daemon::TearDown();
        host_root.reset();
    }
};

TEST_F(trunk_stun_srv_daemon, a_host_name_without_port_goes_to_the_first_srv_target)
{
    setup_trunk("carrier.stun.test");
    std::string request = first_request(15);
    ASSERT_EQ(request.size(), 28u) << log_text();
    const unsigned char mapped[4] = {203, 0, 113, 5};
    udp_send_to(stun_fd, sip_port, binding_response(request, mapped, 5062));
    std::string contact = register_contact();
    EXPECT_EQ(contact.rfind("<sip:trunkuser@203.0.113.5:5062;", 0), 0u) << contact;
}

TEST_F(trunk_stun_srv_daemon, a_name_without_an_address_gives_up_stun_and_registers)
{
    // The port is given, so no SRV lookup: the name's A lookup finds nothing.
    setup_trunk("nowhere.stun.test:" + std::to_string(stun_port));
    EXPECT_TRUE(wait_log("Could not send STUN request", 15)) << log_text();
    std::string contact = register_contact();
    EXPECT_EQ(contact.rfind("<sip:trunkuser@127.0.0.1:" + std::to_string(sip_port) + ";", 0), 0u) << contact;
    EXPECT_EQ(udp_receive(stun_fd, 200), "");
}

}  // namespace trunk_stun_daemon_test
