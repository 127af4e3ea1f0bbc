// The started pbx opens its SIP UDP, TCP and TLS listeners on the configured
// ports (as ss sees them), and a SIP port already taken at start-up ends it
// with the FATAL line in pbx_startup_err.txt and exit code 1, unless ports
// are not checked.
#include <cstdio>
#include <sstream>

#include "tests/common/daemon_runner.h"

namespace {

using sip_daemon_listeners = daemon_test;

// The lines ss prints for listening sockets of that kind on the port.
std::string ss_listening(const char* kind, int port)
{
    std::string command = std::string("ss -H -ln ") + kind + " 'sport = :" + std::to_string(port) + "' 2>/dev/null";
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p)
        return out;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, p))
        out += buffer;
    pclose(p);
    return out;
}

bool wait_ss(const char* kind, int port, int seconds)
{
    for (int i = 0; i < seconds * 50; i++) {
        if (!ss_listening(kind, port).empty())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// Holds a port of 0.0.0.0 for the test (SOCK_DGRAM or SOCK_STREAM).
int hold_port(int type, int port)
{
    int s = socket(AF_INET, type, 0);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_port = htons((uint16_t)port);
    if (bind(s, (sockaddr*)&a, sizeof a) != 0 || (type == SOCK_STREAM && listen(s, 1) != 0)) {
        close(s);
        return -1;
    }
    return s;
}

TEST_F(sip_daemon_listeners, udp_tcp_and_tls_listen_on_the_configured_ports)
{
    write_settings();
    start(foreground_args());
    ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 20)) << err();
    ASSERT_TRUE(wait_ss("-u", sip_port, 20)) << err();
    EXPECT_NE(ss_listening("-u", sip_port).find("0.0.0.0:" + std::to_string(sip_port)), std::string::npos);
    EXPECT_TRUE(wait_ss("-t", sip_port, 20));
    EXPECT_TRUE(wait_ss("-t", sip_tls_port, 20));
    EXPECT_TRUE(can_connect("127.0.0.1", sip_port));
    EXPECT_TRUE(can_connect("127.0.0.1", sip_tls_port));
    // No UDP socket on the TLS port.
    EXPECT_TRUE(ss_listening("-u", sip_tls_port).empty());
    // Each stream listener queues a burst of 128 new connections for its
    // accept passes (ss shows a listener's queue length as its Send-Q): a
    // full queue drops a phone's SYN, and the phone tries again a second later.
    for (int port : {sip_port, sip_tls_port}) {
        std::istringstream line(ss_listening("-t", port));
        std::string state;
        int waiting = -1, queue = -1;
        line >> state >> waiting >> queue;
        EXPECT_EQ(queue, 128) << ss_listening("-t", port);
    }
}

TEST_F(sip_daemon_listeners, a_taken_port_at_start_up_ends_the_daemon_with_its_fatal_line)
{
    for (int kind = 0; kind < 3; kind++) {
        SCOPED_TRACE(kind);
        write_settings();
        int port = kind == 2 ? sip_tls_port : sip_port;
        int holder = hold_port(kind == 0 ? SOCK_DGRAM : SOCK_STREAM, port);
        ASSERT_GE(holder, 0);
        std::string line = kind == 0 ? "FATAL: Could not open UDP port 0.0.0.0:" + std::to_string(port) + " for SIP"
                                     : "FATAL: Could not open TCP port " + std::to_string(port) + " for SIP";
        unlink((dir + "/pbx_startup_err.txt").c_str());
        pid_t pid = start(foreground_args());
        EXPECT_EQ(wait_exit(pid, 30), 1) << err();
        EXPECT_EQ(slurp_file(dir + "/pbx_startup_err.txt"), line);
        close(holder);
        http_port = free_tcp_udp_port();
        https_port = free_tcp_udp_port();
    }
}

TEST_F(sip_daemon_listeners, without_port_checking_the_daemon_runs_on_without_the_taken_socket)
{
    write_settings();
    int holder = hold_port(SOCK_DGRAM, sip_port);
    ASSERT_GE(holder, 0);
    std::vector<std::string> args = foreground_args();
    args.push_back("--no-check-ports");
    pid_t pid = start(args);
    ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 20)) << err();
    EXPECT_TRUE(wait_log("FATAL: Could not open UDP port 0.0.0.0:" + std::to_string(sip_port) + " for SIP", 20))
        << log_text();
    EXPECT_TRUE(wait_ss("-t", sip_port, 20));       // the other listeners are open
    EXPECT_TRUE(running(pid));
    EXPECT_FALSE(std::ifstream(dir + "/pbx_startup_err.txt").good());
    close(holder);
}

} // namespace
