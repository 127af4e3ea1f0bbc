// The SIP TCP listener of the running daemon at its thread limit (setting
// sip_threads): while every SIP connection thread is held, a new connection
// is not accepted; once one of them ends, the waiting one is.
#include "tests/common/daemon_runner.h"

namespace {

using sip_thread_limit_daemon = daemon_test;

int local_port(int s)
{
    sockaddr_in a = {};
    socklen_t length = sizeof a;
    getsockname(s, (sockaddr*)&a, &length);
    return ntohs(a.sin_port);
}

TEST_F(sip_thread_limit_daemon, connection_beyond_the_limit_is_accepted_when_a_thread_ends)
{
    write_settings("<sip_threads>2</sip_threads><log_level>9</log_level>");
    start(foreground_args());
    ASSERT_TRUE(wait_sip_ports(sip_port, 20)) << err();
    ASSERT_TRUE(wait_log("Release SIP thread 1", 20)) << log_text();
    int held[2];
    for (int& s : held) {
        s = loopback_tcp_connect(sip_port);
        ASSERT_GE(s, 0);
        ASSERT_TRUE(wait_log(" from 127.0.0.1:" + std::to_string(local_port(s)), 20)) << log_text();
    }
    int waiting = loopback_tcp_connect(sip_port);
    ASSERT_GE(waiting, 0);
    std::string accepted = " from 127.0.0.1:" + std::to_string(local_port(waiting));
    EXPECT_FALSE(wait_log(accepted, 1)) << "accepted beyond the thread limit";
    close(held[0]);
    EXPECT_TRUE(wait_log(accepted, 20)) << log_text();
    close(waiting);
    close(held[1]);
}

} // namespace
