// A web connection of the running daemon that sends more than the size limit
// without completing a request is logged and closed.
#include <poll.h>

#include "tests/common/daemon_runner.h"

namespace {

using http_connection_daemon = daemon_test;

TEST_F(http_connection_daemon, oversized_request_is_refused_and_closed)
{
    write_settings("<log_level>9</log_level>");
    start(foreground_args());
    ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 20)) << err();
    int s = loopback_tcp_connect(http_port);
    ASSERT_GE(s, 0);
    std::string junk(1100000, 'X');
    send_all(s, junk);
    EXPECT_TRUE(wait_log("Received too long packet from 127.0.0.1", 20)) << log_text();
    pollfd p = {s, POLLIN, 0};
    char c;
    EXPECT_TRUE(poll(&p, 1, 20000) == 1 && recv(s, &c, 1, 0) <= 0);
    close(s);
}

} // namespace
