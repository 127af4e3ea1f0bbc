// The SIP sockets of this process: names and counters, reopening only on a
// changed setting, invalid ports, the choice of the sending socket and our
// local address and port on a socket.
#include <gtest/gtest.h>

#include <cstring>

#include <poll.h>

#include "net/host_network.h"
#include "net/tcp.h"
#include "sip/sip_connection.h"
#include "runtime/log.h"
#include "sip_ports_util.h"
#include "sip_test_util.h"

namespace {

std::string names_of_udp()
{
    std::string out;
    for (auto& e : sip_udp_ports)
        out += (out.empty() ? "" : ",") + text_of(e.first);
    return out;
}

// Whether a UDP port of 127.0.0.1 can be bound right now.
bool udp_port_free(int port)
{
    int s = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a = loopback_address(port);
    bool ok = bind(s, (sockaddr*)&a, sizeof a) == 0;
    close(s);
    return ok;
}

bool tcp_port_listening(int port)
{
    return can_connect("127.0.0.1", port);
}

class sip_ports : public ::testing::Test {
protected:
    void SetUp() override
    {
        check_ports = false;
        restart_sip_port_numbering();
        log_up = true;
        set_log_level(9);
        set_log_category(0, true);
    }
    void TearDown() override { log_up = false; }

    bool logged(const std::string& text)
    {
        bool found = false;
        log_mutex.lock();
        for (const log_entry& e : log_entries)
            found = found || text_of(e.text) == text;
        log_mutex.unlock();
        return found;
    }
};

TEST_F(sip_ports, opened_in_list_order_and_reopened_only_when_a_setting_changes)
{
    int a = free_sip_port(), b = free_sip_port(), t = free_sip_port(), s = free_sip_port();
    std::string udp = std::to_string(a) + " 127.0.0.1:" + std::to_string(b);
    open_sip_ports_on(udp, std::to_string(t), std::to_string(s));
    EXPECT_EQ(names_of_udp(), "udp:1,udp:2");
    EXPECT_EQ(sip_udp_ports["udp:1"].get_port(), a);
    EXPECT_EQ(sip_udp_ports["udp:2"].get_port(), b);
    ASSERT_EQ(sip_tcp_ports.size(), 2u);
    EXPECT_FALSE(sip_tcp_ports["1"].tls);
    EXPECT_TRUE(sip_tcp_ports["2"].tls);
    EXPECT_TRUE(tcp_port_listening(t));
    EXPECT_TRUE(tcp_port_listening(s));
    EXPECT_FALSE(udp_port_free(b));
    int fd = sip_udp_ports["udp:1"].fd();
    // Unchanged settings: nothing closed or opened, the counters stay.
    open_sip_udp_ports();
    EXPECT_EQ(names_of_udp(), "udp:1,udp:2");
    EXPECT_EQ(sip_udp_ports["udp:1"].fd(), fd);
    // A changed port: everything reopens under new names, the old port is free.
    int c = free_sip_port();
    open_sip_ports_on(std::to_string(c), std::to_string(t), std::to_string(s));
    EXPECT_EQ(names_of_udp(), "udp:3");
    EXPECT_EQ(sip_udp_ports["udp:3"].get_port(), c);
    EXPECT_TRUE(udp_port_free(b));
    EXPECT_EQ(sip_tcp_ports.begin()->first, str("3"));
    EXPECT_TRUE(tcp_port_listening(t));
    // Forgetting the settings reopens the same ones.
    forget_sip_port_settings();
    open_sip_udp_ports();
    EXPECT_EQ(names_of_udp(), "udp:4");
}

TEST_F(sip_ports, invalid_ports_take_the_default_of_their_kind)
{
    int t = free_sip_port();
    open_sip_ports_on("127.0.0.1:70000", "127.0.0.1:0 127.0.0.1:" + std::to_string(t), "127.0.0.1:99999");
    EXPECT_TRUE(logged("SIP: UDP port number 70000 is invalid, taking 5060 instead"));
    EXPECT_TRUE(logged("SIP: Port number 0 is invalid, taking 5060 instead"));
    EXPECT_TRUE(logged("SIP: Port number 99999 is invalid, taking 5061 instead"));
    // The remaining entries are still opened.
    EXPECT_TRUE(tcp_port_listening(t));
}

TEST_F(sip_ports, a_port_that_cannot_be_opened_is_logged_and_dropped_without_port_checking)
{
    int held = free_sip_port();
    int u = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_port = htons((uint16_t)held);
    ASSERT_EQ(bind(u, (sockaddr*)&a, sizeof a), 0);
    int t = free_sip_port();
    open_sip_ports_on(std::to_string(held) + " 127.0.0.1:" + std::to_string(t), std::to_string(t),
                      std::to_string(free_sip_port()));
    EXPECT_TRUE(logged("FATAL: Could not open UDP port 0.0.0.0:" + std::to_string(held) + " for SIP"));
    EXPECT_EQ(names_of_udp(), "udp:2");         // udp:1 was given out and dropped
    close(u);
}

TEST_F(sip_ports, the_sending_socket_is_the_first_of_the_destination_family)
{
    int a = free_sip_port();
    system_ipv6 = true;
    set_setting_raw(setting_ip_sip_udp_port, str(("127.0.0.1:" + std::to_string(a) + " [::1]:" + std::to_string(a)).c_str()));
    set_setting_raw(setting_ip_sip_tcp_port, str(("127.0.0.1:" + std::to_string(a)).c_str()));
    set_setting_raw(setting_ip_sip_tls_port, "");
    open_sip_udp_ports();
    str v4 = str((u8)127, (u8)0, (u8)0, (u8)1);
    str v6 = string_to_ip("::1");
    EXPECT_EQ(text_of(select_sip_udp_port(v4)), "udp:1");
    if (sip_udp_ports.size() == 2) {    // the host has IPv6 loopback
        EXPECT_EQ(text_of(select_sip_udp_port(v6)), "udp:2");
    }
    // Only IPv4 sockets: no socket for an IPv6 destination.
    set_setting_raw(setting_ip_sip_udp_port, str(("127.0.0.1:" + std::to_string(a)).c_str()));
    open_sip_udp_ports();
    EXPECT_EQ(select_sip_udp_port(v6), str::null);
    EXPECT_FALSE(select_sip_udp_port(v4).empty());
    ip_adr none = get_local_sip_address(str(), sip_transport(sip_transport::udp), v6);
    EXPECT_EQ(none.port, 0);
    // No TLS listener: port 0 for TLS.
    EXPECT_EQ(get_local_sip_address(str(), sip_transport(sip_transport::tls), v4).port, 0);
}

TEST_F(sip_ports, local_address_and_port_on_a_socket_or_listener)
{
    int a = free_sip_port(), t = free_sip_port(), s = free_sip_port();
    open_sip_ports_on(std::to_string(a), "127.0.0.1:" + std::to_string(t), std::to_string(s));
    str v4 = str((u8)127, (u8)0, (u8)0, (u8)1);
    str socket = sip_udp_ports.begin()->first;
    ip_adr on_socket = get_local_sip_address(socket, sip_transport(sip_transport::udp), v4);
    EXPECT_EQ(on_socket.port, a);
    EXPECT_EQ(on_socket.adr, get_local_ip_for(v4));     // never the wildcard
    EXPECT_EQ(on_socket.adr.length(), 4);
    EXPECT_FALSE(ip_is_all_zero(on_socket.adr));
    EXPECT_EQ(get_local_sip_address(str(), sip_transport(sip_transport::tls), v4).port, s);
    EXPECT_EQ(get_local_sip_address(str(), sip_transport(sip_transport::tcp), v4).port, t);
    EXPECT_EQ(get_local_sip_address("udp:99", sip_transport(sip_transport::udp), v4).port, a);
    // A connection name that is not known falls back to the listener's port.
    EXPECT_EQ(get_local_sip_address("127.0.0.1:40000", sip_transport(sip_transport::tcp), v4).port, t);
}

// A stream connection in the one connection map gives its own local address,
// not the listener's: placeholders of stream connections resolve.
TEST_F(sip_ports, local_address_of_a_stream_connection)
{
    int a = free_sip_port(), t = free_sip_port(), s = free_sip_port(), peer_port = free_sip_port();
    open_sip_ports_on(std::to_string(a), "127.0.0.1:" + std::to_string(t), std::to_string(s));
    str v4 = str((u8)127, (u8)0, (u8)0, (u8)1);
    tcp_listener listener;
    TCP client, accepted;
    ASSERT_TRUE(loopback_tcp_pair(peer_port, listener, client, accepted));
    ASSERT_EQ(listener.get_port(), peer_port);
    str key = ip_port_to_string(accepted.get_peer());
    sip_connections.try_emplace(key, accepted, sip_transport(sip_transport::tcp));
    ip_adr local = get_local_sip_address(key, sip_transport(sip_transport::tcp), v4);
    EXPECT_EQ(local.port, listener.get_port());
    EXPECT_EQ(local.adr, v4);
    sip_connections.clear();
    EXPECT_EQ(get_local_sip_address(key, sip_transport(sip_transport::tcp), v4).port, t);
}

} // namespace
