// CSTA events in this process, over plain TCP and over TLS (the listener's
// HTTPS flag; the client a tls_session of this process): a frame that
// another thread hands to an application session reaches the client of the
// connection that started it, woken in its poll without any input, and
// between two whole replies; once that connection has closed the frame is
// dropped with its log line, and a newer connection (on the same descriptor
// number, likely) never gets it.
#include <gtest/gtest.h>
#include <poll.h>

#include <atomic>
#include <string>
#include <thread>

#include "apis/csta_frames.h"
#include "apis/csta_sessions.h"
#include "frame/process.h"
#include "frame/threads.h"
#include "runtime/encoding.h"
#include "security/certificate.h"
#include "security/installation_certificate.h"
#include "security/tls_session.h"
#include "tests/common/log_capture.h"
#include "tests/common/ports.h"
#include "tests/net/net_test_util.h"
#include "web/http_request.h"
#include "web/web_hooks.h"

namespace csta_event_queue_test {

std::atomic<uint64_t> last_serial{0};
std::atomic<int> replies{0};

// Every request opens the connection's event queue and is answered with
// its number: <Reply n="1"/>, <Reply n="2"/> ...
str answer(http_request& request, const str&, const str& header, const str&)
{
    request.event_queue();
    last_serial = request.serial;
    return csta_frame(csta_invoke_id(header), str::format("<Reply n=\"%d\"/>", ++replies));
}

std::string frame_text(const std::string& invoke, const std::string& xml)
{
    str f = csta_frame(str(invoke.c_str()), str(xml.c_str()));
    return std::string(f.data(), (size_t)f.length());
}

// One client connection, plain or through TLS.
struct client {
    int s = -1;
    bool tls = false;
    tls_session session;
    std::string plain;      // received plaintext not yet cut into frames

    void write(const std::string& bytes)
    {
        std::string out = bytes;
        if (tls) {
            str records = session.send(str(bytes.data(), (int)bytes.size()));
            out.assign(records.data(), (size_t)records.length());
        }
        send(s, out.data(), out.size(), MSG_NOSIGNAL);
    }

    // The frames received within ms, as "invoke|xml" lines.
    std::string frames(int wanted, int ms)
    {
        std::string out;
        int got = 0;
        pollfd p = {s, POLLIN, 0};
        char buffer[4096];
        for (;;) {
            while (plain.size() >= 8 && got < wanted) {
                size_t length = (unsigned char)plain[2] * 256u + (unsigned char)plain[3];
                if (plain.size() < length)
                    break;
                out += plain.substr(4, 4) + "|" + plain.substr(8, length - 8) + "\n";
                plain.erase(0, length);
                got++;
            }
            if (got >= wanted || poll(&p, 1, ms) != 1)
                return out;
            ssize_t n = recv(s, buffer, sizeof buffer, 0);
            if (n <= 0)
                return out;
            if (!tls) {
                plain.append(buffer, (size_t)n);
                continue;
            }
            str text = session.receive(str(buffer, (int)n));
            plain.append(text.length() ? text.data() : "", (size_t)text.length());
            // The handshake's answers go back at once.
            str records = session.send(str());
            send(s, records.data(), (size_t)records.length(), MSG_NOSIGNAL);
        }
    }
};

class csta_event_queue : public ::testing::TestWithParam<bool> {
protected:
    http_listener listener{tcp_listener(), false, 0};
    web_hook_table saved_hooks = web_hooks;

    void SetUp() override
    {
        mutexes_disabled = false;
        log_capture_start();
        set_log_category(3, true);
        listener.https = GetParam();
        ASSERT_TRUE(TCP::listen(listener.listener, free_port(SOCK_STREAM), bytes_of({127, 0, 0, 1})));
        max_http_threads = 50;
        web_hooks.csta_request = answer;
        replies = 0;
        if (listener.https) {
            // The server's own certificate, trusted by the client.
            certificate::certmap.clear();
            install_default_certificate();
            ASSERT_TRUE(replace_builtin_default_certificate());
            certificate own = get_certificate(certificate::c_domain, str());
            ASSERT_FALSE(own.chain.empty());
            add_certificate(certificate::c_server, str("this installation"),
                            str("-----BEGIN CERTIFICATE-----\r\n") + base64_encode(own.chain.front(), 16) +
                                str("\r\n-----END CERTIFICATE-----\r\n"), str());
        }
    }

    void TearDown() override
    {
        for (int i = 0; i < 500 && get_http_thread_count() != 0; i++)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ctrl_run_mutex.lock();
        csta_clear_sessions();
        listener = http_listener{tcp_listener(), false, 0};
        web_hooks = saved_hooks;
        ctrl_run_mutex.unlock();
        certificate::certmap.clear();
    }

    void connect_and_serve(client& c)
    {
        c.s = loopback_tcp_connect(listener.listener.get_port());
        c.tls = listener.https;
        if (c.tls) {
            c.session.set_server_name(str("localhost"));
            c.session.start_client(str("127.0.0.1"));
        }
        ctrl_run_mutex.lock();
        start_http_connection_thread(listener);
        ctrl_run_mutex.unlock();
    }

    // What the application does: from a thread of its own, under its lock.
    static void post_from_another_thread(const char* session, const std::string& xml)
    {
        std::thread([&] {
            ctrl_run_mutex.lock();
            csta_send_event(session, csta_frame("9999", str(xml.c_str())));
            ctrl_run_mutex.unlock();
        }).join();
    }

    static void bind_session(const char* session, uint64_t serial)
    {
        ctrl_run_mutex.lock();
        csta_sessions[session].connection = serial;
        ctrl_run_mutex.unlock();
    }
};

TEST_P(csta_event_queue, an_event_reaches_its_connection_between_replies_and_is_dropped_once_it_closed)
{
    const std::string request = frame_text("0001", "<GetSwitchingFunctionCaps/>");
    client first;
    connect_and_serve(first);
    first.write(request);
    ASSERT_EQ(first.frames(1, 5000), "0001|<Reply n=\"1\"/>\n");
    bind_session("s1", last_serial);

    // Nothing comes in: the wake-up alone lets the thread send it.
    post_from_another_thread("s1", "<Event n=\"1\"/>");
    EXPECT_EQ(first.frames(1, 5000), "9999|<Event n=\"1\"/>\n");
    // Two events and a request: each frame whole, the events in order.
    post_from_another_thread("s1", "<Event n=\"2\"/>");
    first.write(request);
    post_from_another_thread("s1", "<Event n=\"3\"/>");
    std::string three = first.frames(3, 5000);
    EXPECT_NE(three.find("0001|<Reply n=\"2\"/>\n"), std::string::npos) << three;
    EXPECT_LT(three.find("<Event n=\"2\"/>"), three.find("<Event n=\"3\"/>")) << three;
    EXPECT_EQ(three.size(), std::string("0001|<Reply n=\"2\"/>\n9999|<Event n=\"2\"/>\n9999|<Event n=\"3\"/>\n").size());

    // Closed: the session lives on, its events are dropped with the log line.
    close(first.s);
    for (int i = 0; i < 500 && get_http_thread_count() != 0; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(get_http_thread_count(), 0);
    client newer;
    connect_and_serve(newer);
    newer.write(request);
    ASSERT_EQ(newer.frames(1, 5000), "0001|<Reply n=\"3\"/>\n");
    post_from_another_thread("s1", "<Event n=\"4\"/>");
    EXPECT_TRUE(log_capture_has("CSTA: Invalid or no session to send event <Event n=\"4\"/>"));
    post_from_another_thread("nosuchsession", "<Event n=\"5\"/>");
    EXPECT_TRUE(log_capture_has("CSTA: Invalid or no session to send event <Event n=\"5\"/>"));
    EXPECT_EQ(newer.frames(1, 300), "") << "nothing for the newer connection";
    close(newer.s);
}

INSTANTIATE_TEST_SUITE_P(transports, csta_event_queue, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "tls" : "tcp"; });

}  // namespace csta_event_queue_test
