// Web connection threads in this process: a request, head and body, must be
// complete within the request time limit from its first byte. The idle time
// restarts with every byte, so without that limit a peer that sends one byte
// now and then would hold its thread for ever.
#include <gtest/gtest.h>
#include <poll.h>

#include <string>
#include <thread>

#include "frame/process.h"
#include "frame/threads.h"
#include "tests/common/ports.h"
#include "tests/common/log_capture.h"
#include "tests/net/net_test_util.h"

namespace {

class http_request_time_limit : public ::testing::Test {
protected:
    http_listener listener{tcp_listener(), false, 0};
    int saved_limit = 0;

    void SetUp() override
    {
        mutexes_disabled = false;
        log_capture_start();
        set_log_category(5, true);
        saved_limit = http_request_time_limit_ms;
        ASSERT_TRUE(TCP::listen(listener.listener, free_port(SOCK_STREAM), bytes_of({127, 0, 0, 1})));
        max_http_threads = 50;
    }

    void TearDown() override
    {
        for (int i = 0; i < 500 && get_http_thread_count() != 0; i++)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(get_http_thread_count(), 0);
        // The listener's handles are counted under the lock, as the threads count theirs.
        ctrl_run_mutex.lock();
        listener = http_listener{tcp_listener(), false, 0};
        ctrl_run_mutex.unlock();
        http_request_time_limit_ms = saved_limit;
    }

    // A client connection, handed to a new connection thread as the main loop does.
    int connect_and_serve()
    {
        int s = loopback_tcp_connect(listener.listener.get_port());
        ctrl_run_mutex.lock();
        start_http_connection_thread(listener);
        ctrl_run_mutex.unlock();
        return s;
    }

    // True when the server ended the connection within ms.
    static bool closed_within(int s, int ms)
    {
        pollfd p = {s, POLLIN, 0};
        char c;
        return poll(&p, 1, ms) == 1 && recv(s, &c, 1, MSG_PEEK) <= 0;
    }

    // What the server sends until it closes (at most 10 s).
    static std::string answer(int s)
    {
        std::string out;
        pollfd p = {s, POLLIN, 0};
        char buffer[1024];
        ssize_t n;
        while (poll(&p, 1, 10000) == 1 && (n = recv(s, buffer, sizeof buffer, 0)) > 0)
            out.append(buffer, (size_t)n);
        return out;
    }
};

// One byte every 50 ms, far within the idle time, 10 s for all of them: the
// head, or after a whole head the body, trickles in.
TEST_F(http_request_time_limit, a_request_trickling_in_is_closed_when_the_limit_from_its_first_byte_passes)
{
    struct trickle_case {
        const char* name;
        std::string sent_at_once;
        std::string trickled;
    } cases[] = {
        {"head", "", "GET / HTTP/1.1\r\nX-Slow: " + std::string(200, 'a')},
        {"body", "POST /login.htm HTTP/1.1\r\nHost: x\r\nContent-Length: 200\r\n\r\n", std::string(200, 'a')},
    };
    http_request_time_limit_ms = 500;
    for (const trickle_case& c : cases) {
        int s = connect_and_serve();
        send(s, c.sent_at_once.data(), c.sent_at_once.size(), MSG_NOSIGNAL);
        // Closed near the limit, long before the idle time (30 s) or the end of the bytes.
        bool closed = false;
        size_t i = 0;
        for (; i < c.trickled.size() && !closed; i++) {
            send(s, &c.trickled[i], 1, MSG_NOSIGNAL);
            closed = closed_within(s, 50);
        }
        EXPECT_TRUE(closed) << c.name;
        EXPECT_LT(i, 40u) << c.name;
        // The log writes a line repeated at once only the first time.
        bool logged = false;
        for (int k = 0; k < 100 && !logged; k++) {
            logged = log_capture_has("HTTP request from 127.0.0.1 not complete in time, closing connection");
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        EXPECT_TRUE(logged) << c.name;
        close(s);
    }
}

TEST_F(http_request_time_limit, header_completed_in_pieces_within_the_limit_is_answered)
{
    http_request_time_limit_ms = 3000;
    int s = connect_and_serve();
    const char* pieces[] = {"GET / HTTP/1.1\r\n", "Host: x\r\nConnection: close\r\n", "\r\n"};
    for (const char* piece : pieces) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        send(s, piece, strlen(piece), MSG_NOSIGNAL);
    }
    EXPECT_EQ(answer(s).rfind("HTTP/1.1 302 Moved Temporarily\r\n", 0), 0u);
    close(s);
}

} // namespace
