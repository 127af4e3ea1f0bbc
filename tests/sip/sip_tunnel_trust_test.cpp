// Which stream connections may carry tunnel packets: a tunnel speaks for other
// parties, so only a peer named white in the access list or a TLS client with
// a verified certificate; and even then both the connection's peer and the
// packet's stated peer must pass the access list.
#include <gtest/gtest.h>
#include <poll.h>

#include <string>
#include <vector>

#include "net/access_list.h"
#include "net/tcp.h"
#include "net/tunnel_packet.h"
#include "sip/sip_connection.h"
#include "sip/receive_filter.h"
#include "tests/common/daemon_runner.h"

namespace sip_tunnel_trust_test {

// Global because the receive hook is a plain function without access to the fixture; SetUp empties
// it for each case.
std::vector<std::string> tunnelled;

// Installed as the receive hook, so a delivered packet ends here. It keeps the socket name and the
// transport as "socket transport"; the two unnamed arguments are not checked.
void record(const str& socket, const str&, const ip_adr&, const str& transport)
{
    tunnelled.push_back(std::string(socket.data(), (size_t)socket.length()) + " " +
                        std::string(transport.data(), (size_t)transport.length()));
}

str ip(const char* text)
{
    return string_to_ip(str(text));
}

// A case is delivered when the peer is white, or when it is a TLS client with a domain, and in
// both only if the packet's peer is not black.
struct trust_case {
    const char* name;
    bool white_peer;            // 127.0.0.1/32 white
    bool tls;
    const char* client_domain;  // verified client certificate's name; "" none
    bool black_packet_peer;     // the packet's peer 192.0.2.5/32 black
    bool delivered;
};

// Uses a real loopback connection, because the test takes the connection's name from the peer
// address of the accepted socket.
class sip_tunnel_trust : public ::testing::TestWithParam<trust_case> {
protected:
    TCP accepted;
    TCP client;

    void SetUp() override
    {
        // The access list is global, so it is reset both before and after each case.
        access_list_reset();
        tunnelled.clear();
        sip_receive_test_seam.receive = record;
        tcp_listener listener;
        int port = free_tcp_udp_port();
        ASSERT_TRUE(TCP::listen(listener, port, ip("127.0.0.1")));
        client = TCP(ip_adr(ip("127.0.0.1"), port));
        // Waits up to five seconds for the connection to arrive. A timeout makes poll return 0 and
        // ends the case here, before accept is tried.
        pollfd ready = {TCP::fd(listener), POLLIN, 0};
        ASSERT_EQ(poll(&ready, 1, 5000), 1);
        accepted.accept(listener);
        ASSERT_GE(accepted.descriptor(), 0);
    }
    void TearDown() override
    {
        sip_connections.clear();
        sip_receive_test_seam.receive = nullptr;
        access_list_reset();
    }
};

INSTANTIATE_TEST_SUITE_P(
    cases, sip_tunnel_trust,
    ::testing::Values(trust_case{"unlisted_tcp_peer", false, false, "", false, false},
                      trust_case{"white_tcp_peer", true, false, "", false, true},
                      trust_case{"tls_client_with_verified_certificate", false, true, "phone.example.com", false, true},
                      trust_case{"tls_client_without_certificate", false, true, "", false, false},
                      trust_case{"white_peer_tunnelling_for_a_black_address", true, false, "", true, false}),
    [](const ::testing::TestParamInfo<trust_case>& info) { return std::string(info.param.name); });

TEST_P(sip_tunnel_trust, tunnel_packets_are_delivered_only_from_trusted_peers)
{
    const trust_case& c = GetParam();
    // The prefix length 32 covers just this one address; a last argument of 1 lists it as white, 0
    // as black.
    if (c.white_peer)
        access_list_set(ip("127.0.0.1"), 32, 1);
    if (c.black_packet_peer)
        access_list_set(ip("192.0.2.5"), 32, 0);
    str name = ip_port_to_string(accepted.get_peer());
    sip_connection& connection =
        sip_connections.try_emplace(name, accepted, sip_transport(c.tls ? sip_transport::tls : sip_transport::tcp))
            .first->second;
    connection.name = name;
    // No TLS handshake takes place: the socket is plain TCP, and the transport and this domain are
    // set by hand to stand for a verified client.
    connection.session.own_session().client_cert_domain = str(c.client_domain);
    tunnel_packet p;
    p.payload = str("OPTIONS sip:a@b SIP/2.0\r\nContent-Length: 0\r\n\r\n");
    p.peer = ip_adr(ip("192.0.2.5"), 5070);
    p.transport = 3;
    // A refused packet gives stream_open as well. It is dropped, and the buffer check below shows
    // that its bytes were consumed.
    EXPECT_EQ(sip_connection::on_data(connection, p.encode()), stream_open);
    std::vector<std::string> expected;
    // The transport is "tls" even for the plain TCP peer, so it comes from the packet's transport
    // 3 and not from the connection.
    if (c.delivered)
        expected.push_back("t:" + std::string(name.data(), (size_t)name.length()) + " tls");
    EXPECT_EQ(tunnelled, expected);
    EXPECT_TRUE(connection.buffer.empty());
}

}
