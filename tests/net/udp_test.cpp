// UDP sockets on the loopback: open, send and receive on IPv4 and IPv6, the
// IPv6-only wildcard, DSCP classes, failures and the kernel receive time.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/time.h>

#include "net/udp.h"
#include "tests/net/net_test_util.h"

namespace {

// Two sockets on the loopback at kernel-chosen ports, a aimed at b.
bool open_pair(const str& loopback, UDP& a, UDP& b)
{
    // The order matters, because b has to be open before its kernel-chosen port can be read and
    // handed to a. Each step runs only if the one before it succeeded, so a true result means a
    // can send to b at once.
    return a.open(0, loopback, true) && b.open(0, loopback, true) && b.get_port() > 0 &&
           a.set(ip_adr(loopback, b.get_port()));
}

// A failed ASSERT leaves only this helper, not the test that called it, so nothing that depends on
// the exchange may follow the call.
void exchange_on(const str& loopback)
{
    UDP a, b;
    ASSERT_TRUE(open_pair(loopback, a, b));
    ASSERT_TRUE(a.send(str("hello")));
    ASSERT_TRUE(readable(b));
    str data;
    ip_adr sender;
    b.receive(data, sender);
    EXPECT_EQ(text_of(data), "hello");
    // Socket a was opened on port 0, so the expected sender port has to be asked of a; it can't be
    // a constant.
    EXPECT_EQ(sender, ip_adr(loopback, a.get_port()));

    // The first count bytes only, as one datagram.
    ASSERT_TRUE(a.send_str(str("abcdef"), 3));
    ASSERT_TRUE(readable(b));
    b.receive(data, sender);
    EXPECT_EQ(text_of(data), "abc");
}

TEST(udp, send_and_receive_on_ipv4_loopback)
{
    exchange_on(v4_loopback);
}

TEST(udp, send_and_receive_on_ipv6_loopback)
{
    exchange_on(v6_loopback);
}

// A UDP datagram with no payload is legal and still carries its sender. UDP::send refuses empty
// data, so the test sends it with a plain sendto.
TEST(udp, empty_datagram_is_empty_data_with_sender)
{
    UDP a, b;
    ASSERT_TRUE(open_pair(v4_loopback, a, b));
    sockaddr_in to;
    sockaddr_from_ip_adr4(ip_adr(v4_loopback, b.get_port()), to);
    // sendto returns the number of bytes sent, so 0 is success here and -1 would be the failure.
    ASSERT_EQ(sendto(a.fd(), "", 0, 0, (sockaddr*)&to, sizeof(to)), 0);
    ASSERT_TRUE(readable(b));
    // Starts non-empty so that a receive that left data untouched would be caught.
    str data("stale");
    ip_adr sender;
    b.receive(data, sender);
    EXPECT_TRUE(data.empty());
    EXPECT_EQ(sender, ip_adr(v4_loopback, a.get_port()));
}

TEST(udp, ipv6_wildcard_is_ipv6_only)
{
    ASSERT_TRUE(enter_private_network()) << "needs a private network namespace (root)";
    UDP v6, v4;
    // Sixteen zero bytes are the IPv6 wildcard address.
    ASSERT_TRUE(v6.open(0, str((u8)0, 16), true));
    int port = v6.get_port();
    ASSERT_GT(port, 0);
    int only = 0;
    socklen_t length = sizeof(only);
    ASSERT_EQ(getsockopt(v6.fd(), IPPROTO_IPV6, IPV6_V6ONLY, &only, &length), 0);
    // Without this option an IPv6 wildcard socket could take IPv4 traffic on the same port too,
    // and the checks below would mean nothing.
    EXPECT_EQ(only, 1);
    // The IPv4 wildcard on the same port still binds.
    ASSERT_TRUE(v4.open(port, str(), true));
    EXPECT_EQ(v4.get_port(), port);

    // An IPv4 datagram lands on the IPv4 socket only.
    UDP sender;
    ASSERT_TRUE(sender.open(0, v4_loopback, false));
    sender.set(ip_adr(v4_loopback, port));
    ASSERT_TRUE(sender.send(str("v4")));
    ASSERT_TRUE(readable(v4));
    str data;
    ip_adr from;
    v4.receive(data, from);
    EXPECT_EQ(text_of(data), "v4");
    // A zero timeout looks without waiting. That is enough, since the datagram has already been
    // read from v4 by now.
    pollfd p = {v6.fd(), POLLIN, 0};
    EXPECT_EQ(poll(&p, 1, 0), 0);
}

TEST(udp, wildcard_bind_for_odd_ipv4_addresses)
{
    ASSERT_TRUE(enter_private_network()) << "needs a private network namespace (root)";
    // No address, the broadcast address and one of a wrong length (three bytes) must each end up
    // bound to the wildcard, not make the open fail.
    const str odd[] = {str(), bytes_of({255, 255, 255, 255}), bytes_of({1, 2, 3})};
    for (const str& a : odd) {
        UDP u;
        ASSERT_TRUE(u.open(0, a, false)) << hex_of(a);
        sockaddr_in own;
        socklen_t length = sizeof(own);
        // Asks the kernel for the bound address, so the result does not depend on what the handle
        // remembers.
        ASSERT_EQ(getsockname(u.fd(), (sockaddr*)&own, &length), 0);
        EXPECT_EQ(own.sin_addr.s_addr, htonl(INADDR_ANY)) << hex_of(a);
    }
}

struct dscp_case {
    const char* text;
    // The whole TOS byte, in which the DSCP fills the upper six bits: EF is 46, and 46 * 4 = 184.
    int tos;
};

TEST(udp, dscp_to_tos_table)
{
    // AF classes come out as (8 * class + 2 * drop) * 4, so af43 is (32 + 6) * 4 = 152; CS classes
    // as class * 32, so CS5 is 160. A plain number is taken as the byte itself, so "46" stays 46
    // and is not shifted. Too large a number and "csx" give 224, while the other malformed texts
    // give 0.
    const dscp_case cases[] = {
        {"EF", 184}, {"ef", 184}, {"cs7", 224}, {"CS5", 160}, {"cs0", 0}, {"af11", 40}, {"AF41", 136},
        {"af43", 152}, {"46", 46}, {"300", 224}, {"-1", 0}, {"xyz", 0}, {"", 0}, {"csx", 224},
        {"af1", 0}, {"cs", 0}, {"ef1", 0},
    };
    for (const dscp_case& c : cases)
        EXPECT_EQ(dscp_to_tos(str(c.text)), c.tos) << c.text;
}

TEST(udp, set_without_a_socket_state_fails)
{
    log_capture log;
    UDP u;
    udp_state* kept = u.state;
    u.state = nullptr;                  // as after the destructor ran
    EXPECT_FALSE(u.set(ip_adr(v4_loopback, 1)));
    EXPECT_EQ(u.get_port(), 0);
    EXPECT_TRUE(log.has("UDP::set destination: No socket"));
    // Put back before u is destroyed, since nothing else points to this state. The checks above
    // are EXPECTs, which do not return, so this line is reached even when one of them fails.
    u.state = kept;
}

// Only the refusal is driven here: a real join would send IGMP reports.
TEST(udp, join_multicast_reports_a_refused_group)
{
    ASSERT_TRUE(enter_private_network()) << "needs a private network namespace (root)";
    log_capture log;
    UDP u;
    ASSERT_TRUE(u.open(0, str(), false));
    u.join_multicast(bytes_of({10, 0, 0, 1}));          // not a multicast address
    EXPECT_TRUE(log.has("Could not join multicast group 10.0.0.1"));
    // A refused join is only logged; the socket stays open.
    EXPECT_TRUE(u.is_open());
}

// On an IPv6 socket the traffic class carries the mark of its own packets.
TEST(udp, set_tos_marks_the_socket_of_either_family)
{
    struct case_t {
        str address;
        int level, option;
    };
    // The last two rows read different options of the same kind of socket, so set_tos has to set
    // both the traffic class and the IPv4 TOS on an IPv6 socket.
    const case_t cases[] = {
        {v4_loopback, IPPROTO_IP, IP_TOS},
        {v6_loopback, IPPROTO_IPV6, IPV6_TCLASS},
        {v6_loopback, IPPROTO_IP, IP_TOS},
    };
    for (const case_t& c : cases) {
        UDP u;
        ASSERT_TRUE(u.open(0, c.address, false));
        u.set_tos(str("af41"));
        int tos = 0;
        socklen_t length = sizeof(tos);
        ASSERT_EQ(getsockopt(u.fd(), c.level, c.option, &tos, &length), 0);
        EXPECT_EQ(tos, 136) << "level " << c.level << " option " << c.option;
    }
}

TEST(udp, illegal_port_leaves_the_open_socket_open)
{
    log_capture log;
    UDP u;
    ASSERT_TRUE(u.open(0, v4_loopback, true));
    EXPECT_TRUE(log.has("UDP: Opening socket on 127.0.0.1"));
    int fd = u.fd();
    int port = u.get_port();
    // 70000 is above 65535 and -1 below 0. Both must be turned down before the old socket is given
    // up, so descriptor and port are compared with those from before.
    EXPECT_FALSE(u.open(70000, v4_loopback, true));
    EXPECT_TRUE(log.has("UDP: Illegal port number"));
    EXPECT_FALSE(u.open(-1, v4_loopback, true));
    EXPECT_EQ(u.fd(), fd);
    EXPECT_TRUE(u.is_open());
    EXPECT_EQ(u.get_port(), port);
}

TEST(udp, port_zero_learns_the_kernel_port_once)
{
    UDP u;
    ASSERT_TRUE(u.open(0, v4_loopback, false));
    // Opening on port 0 leaves the stored port at 0; the first get_port finds the real one and
    // stores it.
    EXPECT_EQ(u.state->local_port, 0);
    int port = u.get_port();
    EXPECT_GT(port, 0);
    EXPECT_EQ(u.state->local_port, port);
    EXPECT_EQ(u.get_port(), port);
    u.close();
    EXPECT_EQ(u.get_port(), 0);
    EXPECT_FALSE(u.is_open());
}

// The port is known only once the first socket is open, so the expected line is put together in
// the loop as prefix, port, suffix.
struct bind_failure_case {
    str loopback;
    std::string prefix;     // the log line up to the port
    std::string suffix;     // and after it
};

TEST(udp, failed_bind_clears_the_state)
{
    const bind_failure_case cases[] = {
        {v4_loopback, "UDP: bind() to port 127.0.0.1:", " failed"},
        {v6_loopback, "UDP: bind() to port [::1]:", " failed (errno=" + std::to_string(EADDRINUSE) + ")"},
    };
    for (const bind_failure_case& c : cases) {
        log_capture log;
        UDP first, second;
        ASSERT_TRUE(first.open(0, c.loopback, false));
        int port = first.get_port();
        // The first socket still holds this port on the same address, so the bind fails with
        // EADDRINUSE.
        EXPECT_FALSE(second.open(port, c.loopback, true));
        EXPECT_TRUE(log.has(c.prefix + std::to_string(port) + c.suffix)) << c.prefix;
        EXPECT_EQ(second.fd(), -1);
        EXPECT_TRUE(second.state->local_address.empty());
        EXPECT_EQ(second.get_port(), 0);
    }
}

TEST(udp, sends_that_cannot_go_return_false)
{
    UDP u;
    ASSERT_TRUE(u.open(0, v4_loopback, false));
    EXPECT_FALSE(u.send(str("x")));                 // no destination yet
    u.set(ip_adr(v4_loopback, 0));
    EXPECT_FALSE(u.send(str("x")));                 // port 0
    // From here the destination is valid, so the refusals below come from the empty data and the
    // zero count alone.
    u.set(ip_adr(v4_loopback, 9));
    EXPECT_FALSE(u.send(str()));                    // empty data
    EXPECT_FALSE(u.send_str(str("x"), 0));
}

// With IP_RECVERR the kernel reports the port-unreachable of an earlier send:
// the read is empty, the sender is the refused destination from the error
// queue, and the socket stays usable.
TEST(udp, refused_datagram_only_gives_an_empty_read)
{
    UDP closed, u, peer;
    ASSERT_TRUE(closed.open(0, v4_loopback, false));
    // A port that was just released, so most likely nobody listens on it.
    int dead_port = closed.get_port();
    closed.close();
    ASSERT_TRUE(u.open(0, v4_loopback, false));
    int on = 1;
    ASSERT_EQ(setsockopt(u.fd(), IPPROTO_IP, IP_RECVERR, &on, sizeof(on)), 0);
    u.set(ip_adr(v4_loopback, dead_port));
    // This send succeeds, because the refusal only comes back after the datagram has left.
    ASSERT_TRUE(u.send(str("ping")));
    ASSERT_TRUE(readable(u));
    log_capture log;
    str data("stale");
    ip_adr sender;
    u.receive(data, sender);
    EXPECT_TRUE(data.empty());
    EXPECT_EQ(sender, ip_adr(v4_loopback, dead_port));
    EXPECT_TRUE(log.has("UDP: recvfrom returns ECONNREFUSED 127.0.0.1:" + std::to_string(dead_port)));
    // A failed read fills no address: no complaint about its size.
    EXPECT_FALSE(log.has("UDP: from size = " + std::to_string(sizeof(sockaddr_storage))));
    EXPECT_TRUE(u.is_open());

    ASSERT_TRUE(peer.open(0, v4_loopback, false));
    peer.set(ip_adr(v4_loopback, u.get_port()));
    ASSERT_TRUE(peer.send(str("still here")));
    ASSERT_TRUE(readable(u));
    // The earlier read used up the pending error, so this one gets the datagram.
    u.receive(data, sender);
    EXPECT_EQ(text_of(data), "still here");
}

TEST(udp, handles_share_one_socket_until_the_last_goes)
{
    int fd;
    {
        UDP a;
        ASSERT_TRUE(a.open(0, v4_loopback, false));
        fd = a.fd();
        {
            UDP b(a);
            UDP c;
            c = b;
            EXPECT_EQ(c.fd(), fd);
            // One reference each for a, b and c.
            EXPECT_EQ(a.state->refs, 3);
            // The destination lives in the shared state, so setting it through c shows in a.
            c.set(ip_adr(v4_loopback, 7));
            EXPECT_EQ(a.state->destination.port, 7);
        }
        EXPECT_EQ(a.state->refs, 1);
        EXPECT_NE(fcntl(fd, F_GETFD), -1);
    }
    // F_GETFD fails on a number that is not open, which shows that the last handle closed the
    // socket.
    EXPECT_EQ(fcntl(fd, F_GETFD), -1);
}

TEST(udp, destination_survives_reopening)
{
    UDP u;
    // Set before any socket exists, and kept through an open, a close and another open.
    u.set(ip_adr(v4_loopback, 4000));
    ASSERT_TRUE(u.open(0, v4_loopback, false));
    u.close();
    ASSERT_TRUE(u.open(0, v4_loopback, false));
    EXPECT_EQ(u.state->destination, ip_adr(v4_loopback, 4000));
}

TEST(udp, receive_time_is_the_kernel_stamp_in_8khz_units)
{
    UDP a, b;
    ASSERT_TRUE(open_pair(v4_loopback, a, b));
    EXPECT_EQ(get_socket_receive_time(b), 0u);      // nothing received yet
    timeval before;
    gettimeofday(&before, nullptr);
    ASSERT_TRUE(a.send(str("rtp")));
    ASSERT_TRUE(readable(b));
    str data;
    ip_adr sender;
    b.receive(data, sender);
    timeval after;
    gettimeofday(&after, nullptr);
    // One unit is 125 microseconds: half a second, 500000 / 125, gives 4000 units.
    auto units = [](const timeval& t) { return (uint32_t)((uint64_t)t.tv_sec * 8000 + (uint64_t)t.tv_usec / 125); };
    uint32_t stamp = get_socket_receive_time(b);
    // Between the two readings, counted modulo 2^32 as the RTP clock is.
    EXPECT_LE((uint32_t)(stamp - units(before)), (uint32_t)(units(after) - units(before)));
}

} // namespace
