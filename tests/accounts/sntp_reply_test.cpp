// The SNTP reply byte by byte, built directly and answered through the real
// sockets in-process with the wall clock pinned.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "accounts/sntp_server.h"
#include "tests/accounts/sntp_test_bytes.h"
#include "runtime/time.h"
#include "settings/settings.h"
#include "tests/common/ports.h"

namespace sntp_reply_test {

// Checks SNTP replies on two levels. The plain tests hand request bytes, a time in milliseconds
// and a local address to make_sntp_reply() and compare single fields of the result. The socket
// tests send such requests over loopback and play the server loop themselves, calling receive()
// and then answer_sntp_request(). They share the global sockets, the port setting and the pinned
// clock, which TearDown resets.
std::string bytes_of(const str& s)
{
    return std::string(s.data(), (size_t)s.length());
}

// 48 bytes: first byte, a recognisable transmit stamp in bytes 40-47.
std::string client_request(unsigned char first)
{
    std::string r(48, '\0');
    r[0] = (char)first;
    // Eight different bytes, A0 to A7, so a stamp copied from the wrong offset or in another order
    // does not compare equal.
    for (int i = 0; i < 8; i++)
        r[(size_t)(40 + i)] = (char)(0xA0 + i);
    return r;
}

// The length is given because the address holds zero bytes, at which a C string would end.
const str loopback4("\x7f\x00\x00\x01", 4);

TEST(sntp_reply, client_requests_of_any_version_get_a_version_3_server_reply)
{
    // The low three bits are 3 (client) in each of them; the three bits above hold the version: 3
    // in 0x1B, 4 in 0x23 and 0xE3, 1 in 0x0B. 0xE3 also has both leap bits set.
    for (unsigned char first : {0x1B, 0x23, 0xE3, 0x0B}) {
        std::string request = client_request(first);
        std::string reply = bytes_of(make_sntp_reply(str(request.data(), 48), 1234567, loopback4));
        ASSERT_EQ(reply.size(), 48u) << (int)first;
        // 0x1c is binary 00 011 100: no leap warning, version 3, mode 4 (server), whatever version
        // the request had.
        EXPECT_EQ(reply.substr(0, 4), std::string("\x1c\x02\x00\xee", 4)) << (int)first;
        EXPECT_EQ(reply.substr(4, 8), std::string(8, '\0')) << "root delay and dispersion";
        EXPECT_EQ(reply.substr(12, 4), std::string("\x7f\x00\x00\x01", 4));
        EXPECT_EQ(reply.substr(16, 8), std::string(8, '\0')) << "reference stamp";
        EXPECT_EQ(reply.substr(24, 8), request.substr(40, 8)) << "originate stamp is the request's transmit stamp";
        EXPECT_EQ(reply.substr(32, 8), reply.substr(40, 8));
        // 1234567 ms is 1234 s and 567 ms. NTP counts seconds from 1900, 2208988800 before 1970,
        // and a millisecond is 2^32 / 1000 = 4294967 fraction units, rounded down.
        EXPECT_EQ(sntp_u32_at(reply, 32), 1234u + 2208988800u);
        EXPECT_EQ(sntp_u32_at(reply, 36), 567u * 4294967u);
    }
}

TEST(sntp_reply, short_and_non_client_datagrams_get_none)
{
    struct {
        std::string request;
        const char* why;
    } cases[] = {
        {client_request(0x1B).substr(0, 47), "47 bytes"},
        {client_request(0x1C), "a server's reply (mode 4)"},
        {client_request(0x1A), "mode 2"},
        {client_request(0x1F), "mode 7"},
        {"", "empty"},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(make_sntp_reply(str(c.request.data(), (int)c.request.size()), 1000, loopback4).empty())
            << c.why;
    std::string longer = client_request(0x1B) + "extension";
    EXPECT_EQ(make_sntp_reply(str(longer.data(), (int)longer.size()), 1000, loopback4).length(), 48)
        << "bytes past 48 are not read";
}

TEST(sntp_reply, reference_is_ipv6_without_an_ipv4_address)
{
    std::string request = client_request(0x23);
    // A 16-byte address and an empty one: neither has the four bytes that fill the reference
    // field, so the text IPv6 stands there.
    for (const str& local : {str(std::string(16, '\1').c_str(), 16), str()}) {
        std::string reply = bytes_of(make_sntp_reply(str(request.data(), 48), 0, local));
        EXPECT_EQ(reply.substr(12, 4), "IPv6");
    }
}

TEST(sntp_reply, seconds_wrap_at_2_to_the_32)
{
    // 2036-02-07 06:28:16 UTC is second 0 of the next NTP era.
    uint64_t era_end_ms = (4294967296ull - 2208988800ull) * 1000 + 999;
    // The time is 2085978496 s and 999 ms after 1970; adding 2208988800 gives exactly 2^32, which
    // leaves 0 in 32 bits, while the fraction is unaffected.
    u8 stamp[8];
    sntp_put_timestamp(era_end_ms, stamp);
    std::string b((const char*)stamp, 8);
    EXPECT_EQ(sntp_u32_at(b, 0), 0u);
    EXPECT_EQ(sntp_u32_at(b, 4), 999u * 4294967u);
}

// Through the sockets: the pinned wall clock is what the reply carries.
class sntp_socket_test : public ::testing::Test {
protected:
    int port = 0;
    int client = -1;

    void SetUp() override
    {
        port = free_port(SOCK_DGRAM);
        // The setting has to be stored before open_sntp_sockets(), which takes the port from it.
        set_setting_raw(setting_ip_ntp_port, str(std::to_string(port).c_str()));
        open_sntp_sockets();
        client = socket(AF_INET, SOCK_DGRAM, 0);
    }

    void TearDown() override
    {
        walltime_pin(0);
        close(client);
        sntp_socket4.close();
        sntp_socket6.close();
        set_setting_raw(setting_ip_ntp_port, str());
    }

    // Sends request to the server socket, lets the server answer what arrived,
    // returns what came back (empty when nothing did).
    std::string exchange(const std::string& request)
    {
        sockaddr_in to = {};
        to.sin_family = AF_INET;
        to.sin_port = htons((uint16_t)port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        sendto(client, request.data(), request.size(), 0, (sockaddr*)&to, sizeof to);
        pollfd server = {sntp_socket4.fd(), POLLIN, 0};
        // Waiting for the datagram first keeps receive() from running before it has arrived; after
        // two seconds without one the exchange counts as unanswered.
        if (poll(&server, 1, 2000) != 1)
            return "";
        str data;
        ip_adr sender;
        sntp_socket4.receive(data, sender);
        answer_sntp_request(data, sender);
        pollfd back = {client, POLLIN, 0};
        // A request that gets no reply costs this half second, since silence can only be told by
        // waiting.
        if (poll(&back, 1, 500) != 1)
            return "";
        char buffer[512];
        ssize_t n = recv(client, buffer, sizeof buffer, 0);
        return n > 0 ? std::string(buffer, (size_t)n) : "";
    }
};

TEST_F(sntp_socket_test, pinned_half_second_after_1970_gives_its_ntp_stamp)
{
    ASSERT_TRUE(sntp_socket4.is_open());
    // 500 ms after 1970 leaves the seconds at the bare 2208988800 and puts 500 * 4294967 in the
    // fraction, in both the receive and the transmit stamp.
    walltime_pin(500);
    std::string request = client_request(0x1B);
    std::string reply = exchange(request);
    ASSERT_EQ(reply.size(), 48u);
    for (size_t at : {32u, 40u}) {
        EXPECT_EQ(sntp_u32_at(reply, at), 2208988800u);
        EXPECT_EQ(sntp_u32_at(reply, at + 4), 500u * 4294967u);
    }
    EXPECT_EQ(reply.substr(24, 8), request.substr(40, 8));
    EXPECT_EQ(reply.substr(12, 4), std::string("\x7f\x00\x00\x01", 4));
}

TEST_F(sntp_socket_test, a_server_reply_sent_to_it_is_not_answered)
{
    ASSERT_TRUE(sntp_socket4.is_open());
    EXPECT_EQ(exchange(client_request(0x1C)), "");
    // A valid request through the same socket shows that the silence before came from the mode and
    // not from a socket that had stopped working.
    EXPECT_EQ(exchange(client_request(0x1B)).size(), 48u) << "the socket still answers";
}

}  // namespace sntp_reply_test
