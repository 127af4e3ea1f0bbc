// The running daemon's SNTP server against independent clients (chronyd,
// python3-ntplib, ntpdig) and a probe that checks the reply's bytes, over IPv4
// and IPv6 loopback.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "tests/common/command_output.h"
#include "tests/accounts/sntp_test_bytes.h"
#include "tests/common/daemon_runner.h"

namespace sntp_clients_daemon_test {

// One datagram to address:port and the answer, empty when none came within wait_ms.
std::string udp_exchange(const char* address, int port, const std::string& request, int wait_ms)
{
    // A colon occurs in IPv6 addresses and never in dotted IPv4 ones, so it is enough to choose
    // the family.
    bool v6 = strchr(address, ':') != nullptr;
    int s = socket(v6 ? AF_INET6 : AF_INET, SOCK_DGRAM, 0);
    sockaddr_storage to = {};
    // sendto needs the size of the family's own structure, not that of the larger
    // sockaddr_storage.
    socklen_t len;
    if (v6) {
        sockaddr_in6* a = (sockaddr_in6*)&to;
        a->sin6_family = AF_INET6;
        a->sin6_port = htons((uint16_t)port);
        inet_pton(AF_INET6, address, &a->sin6_addr);
        len = sizeof *a;
    } else {
        sockaddr_in* a = (sockaddr_in*)&to;
        a->sin_family = AF_INET;
        a->sin_port = htons((uint16_t)port);
        inet_pton(AF_INET, address, &a->sin_addr);
        len = sizeof *a;
    }
    sendto(s, request.data(), request.size(), 0, (sockaddr*)&to, len);
    std::string reply;
    pollfd p = {s, POLLIN, 0};
    // poll returns 0 on a timeout and the reply stays empty. The socket is not connected, so on
    // Linux a closed port is not reported either: a test that expects silence waits the full
    // wait_ms.
    if (poll(&p, 1, wait_ms) == 1) {
        char buffer[512];
        ssize_t n = recv(s, buffer, sizeof buffer, 0);
        if (n > 0)
            reply.assign(buffer, (size_t)n);
    }
    close(s);
    return reply;
}

// Our clock as NTP seconds.
double ntp_now()
{
    timeval tv;
    gettimeofday(&tv, nullptr);
    // NTP counts from 1900 and Unix from 1970. The 70 years between hold 17 leap days: 25567 days
    // of 86400 seconds make 2208988800.
    return (double)tv.tv_sec + 2208988800.0 + tv.tv_usec / 1e6;
}

// Four bytes of whole seconds, then four bytes of fraction in units of 1/2^32, so a fraction of
// 0x80000000 is half a second. A double resolves about half a microsecond at this size, ample for
// the one second of tolerance used here.
double ntp_stamp_at(const std::string& b, size_t at)
{
    return (double)sntp_u32_at(b, at) + sntp_u32_at(b, at + 4) / 4294967296.0;
}

class sntp_daemon_test : public daemon_test {
protected:
    int ntp_port = 0;

    // Takes the setting as text so that a test can pass one that is no number. A failed ASSERT in
    // here ends this helper only; the calling test goes on.
    void start_with_ntp_port(const std::string& value)
    {
        write_settings("<ip_ntp_port>" + value + "</ip_ntp_port>");
        start(foreground_args());
        // The SNTP sockets open before the web listeners.
        ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 20)) << err();
    }

    void SetUp() override
    {
        daemon_test::SetUp();
        ntp_port = free_tcp_udp_port();
    }

    // Bytes 40 to 47, the transmit stamp, are filled with 0x79 to 0x80, so that an echo of them
    // cannot be mistaken for zeros. The bound on size matters for the 47-byte request, where the
    // loop stops one byte earlier.
    std::string request(unsigned char first, int size = 48)
    {
        std::string r((size_t)size, '\0');
        r[0] = (char)first;
        for (int i = 40; i < 48 && i < size; i++)
            r[(size_t)i] = (char)(0x51 + i);
        return r;
    }
};

TEST_F(sntp_daemon_test, probe_reads_a_stratum_2_reply_carrying_its_transmit_stamp)
{
    start_with_ntp_port(std::to_string(ntp_port));
    // The reference field is the server's four address bytes for IPv4, and the text "IPv6"
    // otherwise. The length is given because the address contains zero bytes.
    struct {
        const char* address;
        std::string reference;
    } sides[] = {{"127.0.0.1", std::string("\x7f\x00\x00\x01", 4)}, {"::1", "IPv6"}};
    for (const auto& side : sides) {
        if (strchr(side.address, ':') && !host_has_ipv6())
            continue;
        // The first byte packs leap (2 bits), version (3) and mode (3). 0x1B is version 3 and 0x23
        // version 4, both in client mode 3; 0xE3 is version 4 with the leap bits set to 3.
        for (unsigned char first : {0x1B, 0x23, 0xE3}) {
            std::string q = request(first);
            double before = ntp_now();
            std::string reply = udp_exchange(side.address, ntp_port, q, 2000);
            ASSERT_EQ(reply.size(), 48u) << side.address << " first byte " << (int)first;
            // 0x1c is leap 0, version 3, mode 4 (server), whatever version was asked. Stratum 2
            // and poll 0 follow, then the precision 0xee, which is -18 as a signed byte: 2^-18
            // seconds, about 4 microseconds.
            EXPECT_EQ(reply.substr(0, 4), std::string("\x1c\x02\x00\xee", 4));
            EXPECT_EQ(reply.substr(4, 8), std::string(8, '\0'));
            EXPECT_EQ(reply.substr(12, 4), side.reference) << side.address;
            EXPECT_EQ(reply.substr(16, 8), std::string(8, '\0'));
            EXPECT_EQ(reply.substr(24, 8), q.substr(40, 8)) << "originate = the request's transmit stamp";
            // The receive and transmit stamps are one and the same time.
            EXPECT_EQ(reply.substr(32, 8), reply.substr(40, 8));
            EXPECT_NEAR(ntp_stamp_at(reply, 40), before, 1.0);
        }
    }
}

TEST_F(sntp_daemon_test, short_datagrams_and_server_replies_get_no_answer)
{
    start_with_ntp_port(std::to_string(ntp_port));
    EXPECT_EQ(udp_exchange("127.0.0.1", ntp_port, request(0x1B, 47), 500), "");
    // 0x1C is mode 4, a server's reply, in a datagram of full length, so the mode alone has to
    // keep the daemon silent.
    EXPECT_EQ(udp_exchange("127.0.0.1", ntp_port, request(0x1C), 500), "");
    // The same server does answer a proper request, so the silence before was not that of a closed
    // port.
    EXPECT_EQ(udp_exchange("127.0.0.1", ntp_port, request(0x1B), 2000).size(), 48u);
}

TEST_F(sntp_daemon_test, a_port_setting_that_is_no_number_opens_no_socket)
{
    // The second value begins with the digits of a free port, so a parser that stopped at the "x"
    // would open it.
    for (const std::string& value : {std::string(), std::to_string(ntp_port) + "x"}) {
        start_with_ntp_port(value);
        std::string listening = command_output("ss -Hulnp");
        // The colon and the blank enclose the port, so that 5000 is not found inside 50001.
        EXPECT_EQ(listening.find(":" + std::to_string(ntp_port) + " "), std::string::npos)
            << "'" << value << "': " << listening;
        EXPECT_EQ(udp_exchange("127.0.0.1", ntp_port, request(0x1B), 500), "");
        // Both passes use the same directory and web port, so the first daemon has to end before
        // the next one starts.
        for (pid_t p : started)
            stop(p);
        started.clear();
    }
}

TEST_F(sntp_daemon_test, chronyd_takes_the_time_over_ipv4_and_ipv6)
{
    start_with_ntp_port(std::to_string(ntp_port));
    for (const char* address : {"127.0.0.1", "::1"}) {
        if (strchr(address, ':') && !host_has_ipv6())
            continue;
        // With -Q chronyd measures the offset, prints it and exits without setting the clock. The
        // empty configuration keeps the host's own servers out, and -t 12 bounds the wait. The
        // "wrong by" line appears for any offset measured, so it shows that the reply was
        // accepted.
        std::string out = command_output("chronyd -Q -f /dev/null -u root -t 12 'server " + std::string(address) +
                                         " port " + std::to_string(ntp_port) +
                                         " iburst maxsamples 1' 2>&1; echo exit=$?");
        EXPECT_NE(out.find("System clock wrong by"), std::string::npos) << address << ": " << out;
        EXPECT_NE(out.find("(ignored)"), std::string::npos) << out;
        EXPECT_NE(out.find("exit=0"), std::string::npos) << out;
    }
}

TEST_F(sntp_daemon_test, ntplib_reads_stratum_2_and_a_small_offset)
{
    start_with_ntp_port(std::to_string(ntp_port));
    std::string out = command_output(
        "/usr/bin/python3 -c 'import ntplib; r = ntplib.NTPClient().request(\"127.0.0.1\", port=" +
        std::to_string(ntp_port) + ", version=3, timeout=5); print(r.stratum, abs(r.offset) < 1)' 2>&1");
    EXPECT_EQ(out, "2 True\n");
}

// ntpdig always asks port 123: the daemon and the client share a network
// namespace of their own, where binding port 123 harms nobody.
TEST_F(sntp_daemon_test, ntpdig_on_port_123_in_a_namespace_of_its_own)
{
    // unshare prints nothing and exits with 0 only where an ordinary user may create both
    // namespaces; -r maps that user to root, which binding port 123 asks for.
    if (command_output("unshare -rn true 2>&1; echo $?") != "0\n")
        GTEST_SKIP() << "no user and network namespaces here";
    write_settings("<ip_ntp_port>123</ip_ntp_port>");
    std::string script_path = dir + "/../ntpdig.sh";
    // A new network namespace starts with its loopback down, hence the first command. The loop
    // then waits up to 100 times 0.1 seconds for the web port, which opens after the SNTP sockets,
    // so ntpdig does not ask too early. The echo directly after ntpdig reports its exit status and
    // not that of the kill.
    std::ofstream(script_path) << "ip link set lo up\n"
                               << pbx_binary() << " --no-daemon --dir " << dir << " --http-port " << http_port
                               << " --https-port " << https_port << " >>" << stderr_path << " 2>&1 &\n"
                               << "p=$!\n"
                               << "for i in $(seq 100); do ss -Hltn | grep -q ':" << http_port
                               << " ' && break; sleep 0.1; done\n"
                               << "ntpdig 127.0.0.1 2>&1; echo exit=$?\n"
                               << "kill $p; wait $p\n";
    std::string out = command_output("unshare -rn sh " + script_path);
    EXPECT_NE(out.find("127.0.0.1 s2 no-leap\n"), std::string::npos) << out;
    EXPECT_NE(out.find("exit=0"), std::string::npos) << out;
}

}  // namespace sntp_clients_daemon_test
