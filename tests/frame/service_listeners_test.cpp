// The listeners of a started pbx: web ports from the options, LDAP, SNMP and
// TFTP from pbx.xml, the address families, the first answer of the web server, and a
// web port already taken with and without port checking.
#include "tests/common/daemon_runner.h"

namespace {

using service_listeners = daemon_test;

// A datagram socket bound to 127.0.0.1 answers ECONNREFUSED on a port nobody
// holds; a socket that is open and drops what it reads gives no error.
bool udp_port_is_open_now(int port)
{
    int s = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a = loopback_address(port);
    connect(s, (sockaddr*)&a, sizeof a);
    bool open = true;
    for (int i = 0; i < 3 && open; i++) {
        send(s, "abcdefgh", 8, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        char c;
        if (recv(s, &c, 1, MSG_DONTWAIT) < 0 && errno == ECONNREFUSED)
            open = false;
    }
    close(s);
    return open;
}

// The sockets open a moment after the web listeners: retried for a while.
bool udp_port_is_open(int port)
{
    for (int i = 0; i < 100; i++)
        if (udp_port_is_open_now(port))
            return true;
    return false;
}

TEST_F(service_listeners, web_ports_come_from_the_options_and_answer)
{
    write_settings();
    start(foreground_args());
    // Opened in this order: HTTP, HTTPS, LDAP.
    ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 20)) << err();
    EXPECT_TRUE(wait_connect("127.0.0.1", https_port, 20));
    EXPECT_TRUE(wait_connect("127.0.0.1", ldap_port, 20));
    std::string answer = http_exchange(http_port, "GET / HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(answer.rfind("HTTP/1.1 302 Moved Temporarily\r\n", 0), 0u) << answer;
    // Each connection gets its answer, one after the other.
    answer = http_exchange(http_port, "GET /x HTTP/1.0\r\n\r\n");
    EXPECT_EQ(answer.rfind("HTTP/1.0 302 ", 0), 0u) << answer;
}

TEST_F(service_listeners, snmp_and_tftp_sockets_open_on_their_settings_and_drop_what_they_read)
{
    write_settings();
    start(foreground_args());
    ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 20));
    EXPECT_TRUE(udp_port_is_open(snmp_port));
    EXPECT_TRUE(udp_port_is_open(tftp_port));
    int unused = free_tcp_udp_port();
    EXPECT_FALSE(udp_port_is_open_now(unused));     // the probe itself can tell
    // Still serving after the datagrams.
    EXPECT_NE(http_exchange(http_port, "GET / HTTP/1.1\r\nConnection: close\r\n\r\n").find(" 302 "), std::string::npos);
}

TEST_F(service_listeners, ipv6_switch_decides_the_families)
{
    if (!host_has_ipv6())
        GTEST_SKIP() << "no IPv6 on this host";
    struct row {
        const char* ipv4;
        const char* ipv6;
        bool on4;
        bool on6;
    };
    const row rows[] = {{"true", "true", true, true}, {"true", "false", true, false}, {"false", "TRUE", false, true}};
    for (const row& r : rows) {
        write_settings();
        std::vector<std::string> args = foreground_args();
        args.insert(args.end(), {"--ipv4", r.ipv4, "--ipv6", r.ipv6});
        pid_t pid = start(args);
        // The LDAP listener of the last family is the last web listener opened.
        const char* last = r.on6 ? "::1" : "127.0.0.1";
        ASSERT_TRUE(wait_connect(last, ldap_port, 20)) << r.ipv4 << " " << r.ipv6;
        EXPECT_EQ(can_connect("127.0.0.1", http_port), r.on4) << r.ipv4;
        EXPECT_EQ(can_connect("::1", http_port), r.on6) << r.ipv6;
        EXPECT_EQ(can_connect("::1", ldap_port), r.on6) << r.ipv6;
        stop(pid);
        http_port = free_tcp_udp_port();
        https_port = free_tcp_udp_port();
        ldap_port = free_tcp_udp_port();
    }
}

// Holds a TCP port on the IPv4 wildcard, as another program would.
int hold_port(int port)
{
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_port = htons((uint16_t)port);
    if (bind(s, (sockaddr*)&a, sizeof a) != 0 || listen(s, 1) != 0) {
        close(s);
        return -1;
    }
    return s;
}

TEST_F(service_listeners, taken_web_port_is_fatal_while_ports_are_checked)
{
    write_settings();
    int holder = hold_port(http_port);
    ASSERT_GE(holder, 0);
    pid_t pid = start(foreground_args());
    EXPECT_EQ(wait_exit(pid, 20), 1);
    std::string fatal = "FATAL: Could not open TCP port " + std::to_string(http_port) + " for HTTP/HTTPS";
    EXPECT_EQ(slurp_file(dir + "/pbx_startup_err.txt"), fatal);
    EXPECT_NE(log_text().find(fatal), std::string::npos);
    close(holder);
}

TEST_F(service_listeners, taken_web_port_is_dropped_without_port_checking)
{
    write_settings();
    int holder = hold_port(https_port);
    ASSERT_GE(holder, 0);
    std::vector<std::string> args = foreground_args();
    args.push_back("--no-check-ports");
    pid_t pid = start(args);
    ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 20));
    EXPECT_TRUE(running(pid));
    EXPECT_NE(http_exchange(http_port, "GET / HTTP/1.1\r\nConnection: close\r\n\r\n").find(" 302 "), std::string::npos);
    EXPECT_TRUE(wait_log("FATAL: Could not open TCP port " + std::to_string(https_port), 20));
    EXPECT_FALSE(std::ifstream(dir + "/pbx_startup_err.txt").good());
    close(holder);
}

TEST_F(service_listeners, invalid_port_setting_falls_back_and_is_logged)
{
    // A port above 65535 for SNMP is replaced by 161; the web ports stay ours.
    write_pbx_settings(dir, sip_port_settings() + "<ip_ldap_port>" + std::to_string(ldap_port) +
                                "</ip_ldap_port><ip_snmp_port>70000</ip_snmp_port><ip_tftp_port>" +
                                std::to_string(tftp_port) + "</ip_tftp_port>");
    std::vector<std::string> args = foreground_args();
    args.push_back("--ipv6");
    args.push_back("false");
    start(args);
    ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 20));
    EXPECT_TRUE(wait_log("SNMP: Port number 70000 is invalid, taking 161 instead", 20)) << log_text();
}

}
