// The remote syslog client: the RFC 3164 text, and real datagrams from the log
// writer to port 514, captured with a raw socket inside a private network
// namespace (the client itself binds port 514 there).
#include <gtest/gtest.h>

#include <netinet/ip.h>
#include <netinet/udp.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <ctime>
#include <string>

#include "settings/settings.h"
#include "settings/settings_hooks.h"
#include "net/syslog_client.h"
#include "runtime/log_alert.h"
#include "runtime/mutex.h"
#include "tests/net/net_test_util.h"

namespace {

tm local_time(int month, int day, int hour, int minute, int second)
{
    tm t = {};
    t.tm_mon = month;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

struct priority_case {
    int level;
    const char* pri;
};

TEST(syslog_client, level_to_priority_table)
{
    const priority_case cases[] = {
        {0, "<128>"}, {1, "<129>"}, {4, "<132>"}, {5, "<133>"}, {6, "<133>"}, {7, "<134>"}, {8, "<135>"}, {9, "<135>"},
    };
    tm t = local_time(2, 2, 8, 5, 9);
    for (const priority_case& c : cases) {
        std::string line = text_of(syslog_format(c.level, str("pbx1"), str("x"), str(), t));
        EXPECT_EQ(line.substr(0, 5), c.pri) << c.level;
    }
}

TEST(syslog_client, message_text)
{
    EXPECT_EQ(text_of(syslog_format(7, str("pbx1"), str("SIP: Received"), str(), local_time(2, 2, 8, 5, 9))),
              "<134>Mar 02 08:05:09 pbx1 SIP: Received ");
    EXPECT_EQ(text_of(syslog_format(5, str("h"), str("a"), str("INVITE"), local_time(11, 31, 23, 59, 58))),
              "<133>Dec 31 23:59:58 h a INVITE");
    EXPECT_EQ(text_of(syslog_format(5, str("h"), str("a"), str(), local_time(12, 1, 0, 0, 0))),
              "<133>Jan 01 00:00:00 h a ");     // a month outside 0..11 reads as Jan
}

std::string host_name()
{
    char name[128] = {0};
    return gethostname(name, sizeof(name)) == 0 ? name : "unknown-pbx";
}

// Copies of every UDP datagram of the namespace, by address family.
struct udp_capture {
    int v4, v6;
    udp_capture() : v4(socket(AF_INET, SOCK_RAW, IPPROTO_UDP)), v6(socket(AF_INET6, SOCK_RAW, IPPROTO_UDP)) {}
    ~udp_capture()
    {
        close(v4);
        close(v6);
    }

    // The payload of the next datagram to port 514; empty when none comes.
    std::string next_to_514(bool ipv6)
    {
        char buffer[70000];
        pollfd p = {ipv6 ? v6 : v4, POLLIN, 0};
        while (poll(&p, 1, 5000) == 1) {
            ssize_t n = recv(p.fd, buffer, sizeof(buffer), 0);
            if (n <= 0)
                break;
            // IPv4 raw sockets deliver the IP header; IPv6 ones start at UDP.
            size_t at = ipv6 ? 0 : (size_t)(((const iphdr*)buffer)->ihl * 4);
            const udphdr* u = (const udphdr*)(buffer + at);
            if ((size_t)n >= at + sizeof(udphdr) && ntohs(u->dest) == 514)
                return std::string(buffer + at + sizeof(udphdr), (size_t)n - at - sizeof(udphdr));
        }
        return std::string();
    }
};

// The locks are live here, and any ALERT line (a lock taken twice, as
// configure would if it logged under log_mutex) fails the test.
class syslog_datagram_test : public ::testing::Test {
protected:
    FILE* alerts = nullptr;

    void SetUp() override
    {
        mutexes_disabled = false;
        alerts = tmpfile();
        log_alert_set_file(alerts);
        ASSERT_TRUE(enter_private_network()) << "needs a private network namespace (root)";
        setenv("TZ", "UTC", 1);
        tzset();
        walltime_pin(1299053109000ull + 250);  // 2011-03-02 08:05:09.250 UTC
        syslog_client_register();
        settings_hook_table.configure_syslog = syslog_client_configure;
    }
    void TearDown() override
    {
        walltime_pin(0);
        set_setting(256, str(), false);
        log_alert_set_file(nullptr);
        fflush(alerts);
        EXPECT_EQ(ftell(alerts), 0L) << "ALERT lines were written";
        fclose(alerts);
    }

    // One log line through the writer, as the log writer thread would write it.
    static void log_and_drain(int level, const str& text)
    {
        log_message(3, level, text, str::null);
        log_writer_drain();
    }
};

TEST_F(syslog_datagram_test, log_line_reaches_the_server_as_one_datagram)
{
    log_capture log;
    udp_capture capture;
    ASSERT_GE(capture.v4, 0);
    set_setting(256, str("127.0.0.1"), false);    // the settings store configures the client
    EXPECT_TRUE(log.has("syslog messages will be sent to 127.0.0.1"));
    EXPECT_TRUE(sl_client.enabled);
    EXPECT_EQ(sl_client.socket.get_port(), 514);
    log_writer_drain();
    log_and_drain(7, str("SIP: Received"));
    // Earlier lines of this test may come first; find ours.
    std::string expected = "<134>Mar 02 08:05:09 " + host_name() + " SIP: Received ";
    std::string got;
    for (int i = 0; i < 10 && got != expected; i++)
        got = capture.next_to_514(false);
    EXPECT_EQ(got, expected);
}

TEST_F(syslog_datagram_test, long_line_is_cut_to_1024_bytes)
{
    udp_capture capture;
    set_setting(256, str("127.0.0.1"), false);
    log_capture log;
    log_and_drain(5, str('x', 2000));
    std::string got;
    for (int i = 0; i < 10 && got.find("xxxx") == std::string::npos; i++)
        got = capture.next_to_514(false);
    EXPECT_EQ(got.size(), 1024u);
    EXPECT_EQ(got.substr(0, 5), "<133>");
}

TEST_F(syslog_datagram_test, ipv6_server_gets_an_ipv6_socket)
{
    udp_capture capture;
    ASSERT_GE(capture.v6, 0);
    set_setting(256, str("[::1]"), false);
    EXPECT_EQ(sl_client.socket.state->local_address.length(), 16);
    log_capture log;
    log_and_drain(0, str("over six"));
    std::string got;
    for (int i = 0; i < 10 && got.find("over six") == std::string::npos; i++)
        got = capture.next_to_514(true);
    EXPECT_EQ(got, "<128>Mar 02 08:05:09 " + host_name() + " over six ");

    set_setting(256, str("10.0.0.5"), false);
    EXPECT_EQ(sl_client.socket.state->local_address.length(), 4);
}

// After the server is cleared nothing more is sent: the next datagram the
// capture sees to port 514 is a marker sent by the test itself.
TEST_F(syslog_datagram_test, empty_server_stops_sending)
{
    udp_capture capture;
    set_setting(256, str("127.0.0.1"), false);
    log_capture log;
    set_setting(256, str(), false);
    EXPECT_FALSE(sl_client.enabled);
    EXPECT_TRUE(log.has("syslog is disabled on the PBX"));
    log_and_drain(0, str("must not be sent"));
    UDP marker;
    ASSERT_TRUE(marker.open(0, bytes_of({127, 0, 0, 1}), false));
    marker.set(ip_adr(bytes_of({127, 0, 0, 1}), 514));
    ASSERT_TRUE(marker.send(str("marker")));
    std::string got;
    for (int i = 0; i < 10 && got != "marker"; i++) {
        got = capture.next_to_514(false);
        EXPECT_EQ(got.find("must not be sent"), std::string::npos);
    }
    EXPECT_EQ(got, "marker");
}

} // namespace
