// The web listener of the running daemon at its thread limit (setting
// http_threads): while every web connection thread is held by a request that
// keeps sending (a quiet connection gives its thread back and waits without
// one), a new connection is not served; once one of them ends, the waiting
// connection gets its answer.
#include <poll.h>

#include "tests/common/daemon_runner.h"

namespace {

using http_thread_limit_daemon = daemon_test;

TEST_F(http_thread_limit_daemon, connection_beyond_the_limit_waits_until_a_thread_ends)
{
    write_settings("<http_threads>2</http_threads><log_level>9</log_level>");
    start(foreground_args());
    ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 20)) << err();
    // Each holds a thread with a header that grows every 100 ms.
    int held[2];
    for (int& s : held) {
        s = loopback_tcp_connect(http_port);
        ASSERT_GE(s, 0);
        send_all(s, "GET / HTTP/1.1\r\n");
    }
    ASSERT_TRUE(wait_log("Current number of HTTP threads 2 has reached maximum 2", 20)) << log_text();
    int waiting = loopback_tcp_connect(http_port);
    ASSERT_GE(waiting, 0);
    send_all(waiting, "GET /wac/css/reset.css HTTP/1.1\r\nHost: x\r\n\r\n");
    pollfd p = {waiting, POLLIN, 0};
    for (int i = 0; i < 20; i++) {
        for (int s : held)
            send_all(s, "X-More: x\r\n");
        ASSERT_EQ(poll(&p, 1, 100), 0) << "answered beyond the thread limit";
    }
    close(held[0]);
    for (int i = 0; i < 200 && poll(&p, 1, 100) == 0; i++)
        send_all(held[1], "X-More: x\r\n");
    char buffer[64] = {};
    ssize_t n = recv(waiting, buffer, sizeof buffer - 1, 0);
    EXPECT_EQ(std::string(buffer, n > 0 ? (size_t)n : 0).rfind("HTTP/1.1 200 ", 0), 0u);
    close(waiting);
    close(held[1]);
}

} // namespace
