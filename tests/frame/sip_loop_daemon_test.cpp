// The SIP thread of the running daemon seen from outside: datagrams on the SIP
// UDP port (garbage, short, STUN-looking), and SIP TCP connections that stay
// idle or send too much without completing a message.
#include <poll.h>

#include "tests/common/daemon_runner.h"

namespace {

class sip_loop_daemon : public daemon_test {
protected:
    void SetUp() override
    {
        daemon_test::SetUp();
        write_settings("<log_level>9</log_level>");
        start(foreground_args());
        ASSERT_TRUE(wait_sip_ports(sip_port, 20)) << err() << log_text();
    }

    int udp_socket()
    {
        int s = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a = {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(s, (sockaddr*)&a, sizeof a);
        return s;
    }

    static int local_port(int s)
    {
        sockaddr_in a = {};
        socklen_t length = sizeof a;
        getsockname(s, (sockaddr*)&a, &length);
        return ntohs(a.sin_port);
    }

    void send_to_sip(int s, const std::string& bytes)
    {
        sockaddr_in a = {};
        a.sin_family = AF_INET;
        a.sin_port = htons((uint16_t)sip_port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(sendto(s, bytes.data(), bytes.size(), 0, (sockaddr*)&a, sizeof a), (ssize_t)bytes.size());
    }

    static std::string receive(int s, int ms) { return udp_receive(s, ms); }

    int tcp_connect()
    {
        int s = loopback_tcp_connect(sip_port);
        EXPECT_GE(s, 0);
        return s;
    }

    // True when the daemon ended the connection within seconds (end of
    // stream or reset: it closes with lingering off).
    static bool closed_by_peer(int s, int seconds)
    {
        pollfd p = {s, POLLIN, 0};
        if (poll(&p, 1, seconds * 1000) != 1)
            return false;
        char c;
        return recv(s, &c, 1, 0) <= 0;
    }
};

std::string hex_lower(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

struct datagram_case {
    friend void PrintTo(const datagram_case& c, std::ostream* out) { *out << c.label; }
    const char* label;
    std::string bytes;
    bool logged_illegal;    // "Illegal pdu" with the length and the hex of it
};

class sip_udp_datagrams : public sip_loop_daemon, public ::testing::WithParamInterface<datagram_case> {};

// Every datagram is followed by a marker datagram whose line shows that the
// first one has been handled; a line for the first must then be there or not.
TEST_P(sip_udp_datagrams, illegal_pdu_line_only_for_longer_non_sip)
{
    const datagram_case& c = GetParam();
    int s = udp_socket();
    send_to_sip(s, c.bytes);
    std::string marker = "marker-datagram-for-the-log!";
    send_to_sip(s, marker);
    std::string sender = "127.0.0.1:" + std::to_string(local_port(s));
    ASSERT_TRUE(wait_log("Illegal pdu(" + sender + "=" + std::to_string(marker.size()) + "): " + hex_lower(marker), 20));
    std::string line = "Illegal pdu(" + sender + "=" + std::to_string(c.bytes.size()) + "): " +
                       hex_lower(c.bytes.substr(0, 100));
    EXPECT_EQ(log_text().find(line) != std::string::npos, c.logged_illegal) << line;
    close(s);
}

INSTANTIATE_TEST_SUITE_P(
    cases, sip_udp_datagrams,
    ::testing::Values(datagram_case{"garbage_20_bytes", "ABCDEFGHIJKLMNOPQRST", true},
                      datagram_case{"four_bytes_silent", "abcd", false},
                      datagram_case{"five_bytes_logged", "abcde", true},
                      datagram_case{"seven_bytes_from_zero_is_sip", std::string("\0\1abcde", 7), true},
                      datagram_case{"eight_bytes_from_zero_is_stun", std::string("\0\1abcdef", 8), false},
                      datagram_case{"eight_bytes_from_one_is_stun", std::string("\1\1abcdef", 8), false},
                      datagram_case{"hex_of_first_100_bytes_only", std::string(150, 'z'), true},
                      datagram_case{"head_without_end_is_not_sip", "INVITE sip:a@b SIP/2.0\r\nVia: x\r\n", true}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(sip_loop_daemon, stun_binding_request_is_answered_with_the_mapped_address)
{
    int s = udp_socket();
    std::string request("\x00\x01\x00\x00", 4);
    std::string transaction = "0123456789abcdef";
    send_to_sip(s, request + transaction);
    std::string answer = receive(s, 10000);
    ASSERT_GE(answer.size(), 20u + 12u);
    EXPECT_EQ(answer.substr(0, 2), std::string("\x01\x01", 2));
    EXPECT_EQ(answer.substr(4, 16), transaction);
    // MAPPED-ADDRESS: family 1, our port, 127.0.0.1.
    int port = local_port(s);
    std::string mapped = std::string("\x00\x01\x00\x08\x00\x01", 6) + (char)(port >> 8) + (char)(port & 255) +
                         std::string("\x7f\x00\x00\x01", 4);
    EXPECT_NE(answer.find(mapped), std::string::npos);
    close(s);
}

TEST_F(sip_loop_daemon, idle_tcp_connection_is_closed_after_eight_seconds)
{
    int s = tcp_connect();
    int port = local_port(s);
    // (The start-up probe of the port was connection 1.)
    ASSERT_TRUE(wait_log(" from 127.0.0.1:" + std::to_string(port), 20));
    // Nothing arrives: the daemon ends it (the wait allows for a slow machine).
    EXPECT_TRUE(closed_by_peer(s, 30));
    EXPECT_TRUE(wait_log("SIP TCP/TLS timeout on 127.0.0.1:" + std::to_string(port) + ", closing connection", 5));
    close(s);
}

TEST_F(sip_loop_daemon, more_than_64k_without_a_message_closes_the_connection)
{
    int s = tcp_connect();
    std::string junk(70000, 'X');
    send_all(s, junk);
    EXPECT_TRUE(wait_log("Received too long packet", 20));
    EXPECT_TRUE(closed_by_peer(s, 20));
    EXPECT_EQ(log_text().find("SIP TCP/TLS timeout"), std::string::npos);
    close(s);
}

TEST_F(sip_loop_daemon, keep_alives_and_small_input_keep_the_connection)
{
    int s = tcp_connect();
    ASSERT_EQ(send(s, "\r\n\r\n", 4, MSG_NOSIGNAL), 4);
    ASSERT_TRUE(wait_log(" from 127.0.0.1:" + std::to_string(local_port(s)), 20));
    // Still open a moment later: a keep-alive is no reason to close.
    pollfd p = {s, POLLIN, 0};
    EXPECT_EQ(poll(&p, 1, 1000), 0);
    EXPECT_EQ(log_text().find("Received too long packet"), std::string::npos);
    close(s);
}

}
