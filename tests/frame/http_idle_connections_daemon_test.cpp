// Idle web connections of the running daemon hold no connection thread: with
// 500 idle connections from as many loopback addresses open, a new client's
// GET of login.htm is answered within 2 s (its answer, a redirect, waits one
// second of it by design); and one address keeps at most 64 idle connections,
// its quietest closed first.
#include <arpa/inet.h>
#include <poll.h>

#include <chrono>
#include <vector>

#include "tests/common/daemon_runner.h"

namespace {

using http_idle_connections_daemon = daemon_test;

// A connection from the loopback address to the port; -1 when refused.
int connect_from(const std::string& from, int port)
{
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in local = {};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, from.c_str(), &local.sin_addr);
    sockaddr_in server = loopback_address(port);
    if (bind(s, (sockaddr*)&local, sizeof local) != 0 || connect(s, (sockaddr*)&server, sizeof server) != 0) {
        close(s);
        return -1;
    }
    return s;
}

// True when the server closed the connection within ms.
bool closed_within(int s, int ms)
{
    pollfd p = {s, POLLIN, 0};
    char c;
    return poll(&p, 1, ms) == 1 && recv(s, &c, 1, MSG_PEEK) <= 0;
}

TEST_F(http_idle_connections_daemon, a_new_client_is_served_beside_500_idle_connections)
{
    write_settings("<log_level>5</log_level>");
    start(foreground_args());
    ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 20)) << err();
    std::vector<int> idle;
    for (int i = 0; i < 500; i++) {
        std::string from = "127.0." + std::to_string(10 + i / 250) + "." + std::to_string(1 + i % 250);
        int s = connect_from(from, http_port);
        ASSERT_GE(s, 0) << from;
        idle.push_back(s);
    }
    auto begin = std::chrono::steady_clock::now();
    int s = connect_from("127.0.0.1", http_port);
    ASSERT_GE(s, 0);
    send_all(s, "GET /login.htm HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    pollfd p = {s, POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 2000), 1) << "no answer within 2 s";
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    char buffer[64] = {};
    ssize_t n = recv(s, buffer, sizeof buffer - 1, 0);
    EXPECT_EQ(std::string(buffer, n > 0 ? (size_t)n : 0).rfind("HTTP/1.1 302 ", 0), 0u);
    printf("answered after %.2f s beside %zu idle connections\n", took, idle.size());
    close(s);
    int open = 0;
    for (int c : idle) {
        open += closed_within(c, 0) ? 0 : 1;
        close(c);
    }
    EXPECT_EQ(open, 500) << "the idle connections were kept";
}

TEST_F(http_idle_connections_daemon, one_address_keeps_at_most_64_idle_connections)
{
    write_settings("<log_level>5</log_level>");
    start(foreground_args());
    ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 20)) << err();
    std::vector<int> idle;
    for (int i = 0; i < 68; i++) {
        int s = connect_from("127.0.3.7", http_port);
        ASSERT_GE(s, 0);
        idle.push_back(s);
    }
    // Accepted in the order they came: the four oldest go, the last when the
    // sixty-eighth comes in.
    for (int i = 0; i < 4; i++)
        EXPECT_TRUE(closed_within(idle[i], 5000)) << i;
    for (int i = 4; i < 68; i++)
        EXPECT_FALSE(closed_within(idle[i], 0)) << i;
    int other = connect_from("127.0.3.8", http_port);
    EXPECT_FALSE(closed_within(other, 200)) << "another address is not touched";
    close(other);
    for (int s : idle)
        close(s);
}

} // namespace
