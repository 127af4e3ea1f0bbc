// The running daemon with more than 1024 descriptors in use: it inherits 1100
// open descriptors, so every socket it opens is numbered above select's
// FD_SETSIZE, and its web listener and SIP UDP socket must still be served.
// Started with the usual soft limit of 1024 it must first raise the limit to
// the hard one to open anything at all.
#include <poll.h>

#include "tests/common/daemon_runner.h"
#include "tests/common/descriptors.h"

namespace {

const int inherited_descriptors = 1100;

using many_descriptors_daemon = daemon_test;

std::string stun_answer(int sip_port)
{
    int s = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to = loopback_address(sip_port);
    std::string request = std::string("\x00\x01\x00\x00", 4) + "0123456789abcdef";
    sendto(s, request.data(), request.size(), 0, (sockaddr*)&to, sizeof to);
    pollfd p = {s, POLLIN, 0};
    std::string answer;
    char buffer[512];
    ssize_t n;
    if (poll(&p, 1, 10000) == 1 && (n = recv(s, buffer, sizeof buffer, 0)) > 0)
        answer.assign(buffer, (size_t)n);
    close(s);
    return answer;
}

TEST_F(many_descriptors_daemon, web_and_sip_udp_are_served_above_descriptor_1024)
{
    {
        low_descriptors_taken taken(inherited_descriptors);
        if (!taken.ok(inherited_descriptors))
            GTEST_SKIP() << "the hard limit of descriptors is too low here";
        write_settings("<log_level>9</log_level>");
        start(foreground_args());
    }
    ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 20)) << err();
    std::string answer = http_exchange(http_port, "GET / HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(answer.rfind("HTTP/1.1 302 ", 0), 0u) << answer;
    std::string stun = stun_answer(sip_port);
    ASSERT_GE(stun.size(), 20u);
    EXPECT_EQ(stun.substr(0, 2), std::string("\x01\x01", 2));
}

// The limit as /proc shows it for the process: "Max open files  soft  hard  files".
std::string open_file_limits(pid_t pid)
{
    std::string text = slurp_file("/proc/" + std::to_string(pid) + "/limits");
    size_t at = text.find("Max open files");
    if (at == std::string::npos)
        return "";
    std::istringstream line(text.substr(at + 14, text.find('\n', at) - at - 14));
    std::string soft, hard;
    line >> soft >> hard;
    return soft + " " + hard;
}

TEST_F(many_descriptors_daemon, soft_limit_of_1024_is_raised_to_the_hard_limit_and_logged)
{
    rlimit own;
    getrlimit(RLIMIT_NOFILE, &own);
    if (own.rlim_max <= 1024 || own.rlim_max == RLIM_INFINITY)
        GTEST_SKIP() << "no hard limit above 1024 here";
    std::string hard = std::to_string(own.rlim_max);
    child_file_limit = 1024;
    write_settings("<log_level>9</log_level>");
    pid_t pid = start(foreground_args());
    ASSERT_TRUE(wait_log("Open file limit " + hard, 20)) << log_text();
    EXPECT_EQ(open_file_limits(pid), hard + " " + hard);
}

} // namespace
