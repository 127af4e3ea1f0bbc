// The web client thread in this process against a python3 web server on
// loopback: the request text the server sees, responses split, chunked and
// interim, a silent server, plain TCP payloads and the order of delivery.
// The HTTP worker serves http_thread_queue as in the daemon.
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "settings/process_state.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "net/http_client.h"
#include "security/certificate.h"
#include "tests/security/cert_fixtures.h"
#include "tests/common/log_capture.h"
#include "tests/common/test_paths.h"
#include "tests/common/web_client_threads.h"
#include "tests/net/net_test_util.h"
#include "tests/net/peer_process.h"

namespace {

struct delivery {
    std::string ident, host, path, body, content_type;
    int status;
};
// Appended by the callback on the HTTP worker (ctrl_run_mutex held).
std::vector<delivery> deliveries;

void on_done(const str& ident, const str& host, const str& path, int status, const str& body, const str& type)
{
    deliveries.push_back({text_of(ident), text_of(host), text_of(path), text_of(body), text_of(type), status});
}

std::string unhex(const std::string& hex)
{
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out += (char)std::stoi(hex.substr(i, 2), nullptr, 16);
    return out;
}

class http_client_thread : public ::testing::Test {
protected:
    std::unique_ptr<web_client_threads> threads;
    peer_process server;
    int port = 0;

    void SetUp() override
    {
        log_capture_start();
        set_log_category(11, true);
        deliveries.clear();   // before the threads start: nothing else touches it yet
        threads = std::make_unique<web_client_threads>();
    }
    void TearDown() override
    {
        threads.reset();
    }
    void start_server(const char* mode)
    {
        ASSERT_TRUE(server.start({"/usr/bin/python3", std::string(PBX_SOURCE_DIR) + "/tests/net/http_peer.py", mode}));
        std::string line = server.read_line(10000);
        ASSERT_EQ(line.rfind("PORT ", 0), 0u) << line;
        port = std::stoi(line.substr(5));
    }
    std::string host(const char* name = "127.0.0.1") const
    {
        return std::string(name) + ":" + std::to_string(port);
    }
    void get(const std::string& ident, const std::string& url)
    {
        ctrl_run_mutex.lock();
        http_client_get(str(ident.c_str()), str(url.c_str()), on_done);
        ctrl_run_mutex.unlock();
    }
    // The request the server saw.
    std::string request_seen()
    {
        std::string line = server.read_line(20000);
        EXPECT_EQ(line.rfind("REQUEST ", 0), 0u) << line;
        return line.size() > 8 ? unhex(line.substr(8)) : "";
    }
    bool wait_deliveries(size_t n, int seconds)
    {
        for (int i = 0; i < seconds * 100; i++) {
            ctrl_run_mutex.lock();
            bool ok = deliveries.size() >= n;
            ctrl_run_mutex.unlock();
            if (ok)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    delivery first()
    {
        ctrl_run_mutex.lock();
        delivery d = deliveries.at(0);
        ctrl_run_mutex.unlock();
        return d;
    }
};

TEST_F(http_client_thread, server_sees_the_exact_request_and_the_body_arrives_whole)
{
    start_server("length");
    get("id-1", "http://" + host() + "/page?x=1");
    EXPECT_EQ(request_seen(), "GET /page?x=1 HTTP/1.1\r\nHost: " + host() +
                                  "\r\nAccept: */*\r\nAccept-Language: en-us\r\n"
                                  "User-Agent: Mozilla/4.0 (compatible; PBX)\r\n\r\n");
    ASSERT_TRUE(wait_deliveries(1, 20));
    delivery d = first();
    EXPECT_EQ(d.ident, "id-1");
    EXPECT_EQ(d.host, host());
    EXPECT_EQ(d.path, "/page?x=1");
    EXPECT_EQ(d.status, 200);
    EXPECT_EQ(d.body, "hello world");
    EXPECT_EQ(d.content_type, "text/plain");
    EXPECT_TRUE(log_capture_has("HTTP client: Connect to " + host()));
}

TEST_F(http_client_thread, host_header_drops_port_80)
{
    // Nothing listens on port 80 of the loopback in the test; only the text
    // matters here, so the job goes to our server with a port-80 host text.
    start_server("length");
    ctrl_run_mutex.lock();
    http_client_request(str("id"), str("http"), str(host().c_str()), str("/"), str("POST"), str("12345"),
                        str("X-Test: 1\r\n"), on_done);
    ctrl_run_mutex.unlock();
    EXPECT_EQ(request_seen(), "POST / HTTP/1.1\r\nHost: " + host() +
                                  "\r\nContent-Length: 5\r\nX-Test: 1\r\nAccept-Language: en-us\r\n"
                                  "User-Agent: Mozilla/4.0 (compatible; PBX)\r\n\r\n12345");
    ASSERT_TRUE(wait_deliveries(1, 20));
    http_client_job job{str(), str("127.0.0.1:80"), str("/"), str("GET"), str(), str(), nullptr, 0};
    EXPECT_EQ(text_of(build_http_client_request(job)).substr(0, 35), "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nAc");
}

struct reply_case {
    const char* label;
    const char* mode;           // of http_peer.py
    const char* delay;          // setting web_client_delay
    int status;
    const char* body;
    const char* content_type;
    bool timeout_logged;
    friend void PrintTo(const reply_case& c, std::ostream* out) { *out << c.label; }
};

class http_client_replies : public http_client_thread, public ::testing::WithParamInterface<reply_case> {};

TEST_P(http_client_replies, delivered_result)
{
    const reply_case& c = GetParam();
    set_setting_raw(setting_web_client_delay, str(c.delay));
    start_server(c.mode);
    get("r", "http://" + host() + "/");
    ASSERT_TRUE(wait_deliveries(1, 20));
    delivery d = first();
    EXPECT_EQ(d.status, c.status);
    EXPECT_EQ(d.body, c.body);
    EXPECT_EQ(d.content_type, c.content_type);
    EXPECT_EQ(log_capture_has("HTTP client: Timeout on " + host()), c.timeout_logged);
}

INSTANTIATE_TEST_SUITE_P(
    cases, http_client_replies,
    ::testing::Values(reply_case{"chunked_in_small_pieces_is_joined", "chunked", "60", 200, "Wikipedia, the",
                                 "text/xml", false},
                      reply_case{"interim_100_then_200_in_one_write", "continue", "60", 200, "done", "", false},
                      reply_case{"silent_server_gives_0_after_the_delay", "silent", "1", 0, "", "", true},
                      reply_case{"no_length_on_open_connection_keeps_status", "nolength", "1", 204, "", "", true},
                      reply_case{"close_ends_a_reply_without_length", "close", "60", 200, "until the end", "",
                                 false}),
    [](const auto& info) { return std::string(info.param.label); });

// The server streams a body without end: the job ends at the bound, not at
// the time-out after the server falls silent (and not never, with all memory).
TEST_F(http_client_thread, endless_response_ends_the_job_at_the_size_bound)
{
    set_setting_raw(setting_web_client_delay, str("2"));
    start_server("endless");
    get("big", "http://" + host() + "/");
    ASSERT_TRUE(wait_deliveries(1, 60));
    delivery d = first();
    EXPECT_EQ(d.status, 0);
    EXPECT_EQ(d.body, "");
    EXPECT_TRUE(log_capture_has("HTTP client: Response from " + host() + " is longer than " +
                                std::to_string(http_client_max_response) + " bytes"));
    EXPECT_FALSE(log_capture_has("HTTP client: Timeout on " + host()));
}

TEST_F(http_client_thread, plain_payload_arrives_whole_before_the_close)
{
    start_server("plain");
    std::string payload;
    for (int i = 0; payload.size() < 300000; i++)
        payload += "record " + std::to_string(i) + "\r\n";
    ctrl_run_mutex.lock();
    plain_client_request(str("p"), str(host().c_str()), str(payload.data(), (int)payload.size()), on_done);
    ctrl_run_mutex.unlock();
    std::string line = server.read_line(20000);
    EXPECT_EQ(line.substr(0, line.find(' ', 6)), "PLAIN " + std::to_string(payload.size()));
    ASSERT_TRUE(wait_deliveries(1, 20));
    delivery d = first();
    EXPECT_EQ(d.status, 200);
    EXPECT_EQ(d.body, "");
    EXPECT_EQ(d.content_type, "");
}

TEST_F(http_client_thread, plain_job_to_a_closed_port_reports_status_0)
{
    int closed_port = free_udp_port();   // nothing listens on it for TCP either
    ctrl_run_mutex.lock();
    plain_client_request(str("p"), str(("127.0.0.1:" + std::to_string(closed_port)).c_str()), str("x"), on_done);
    ctrl_run_mutex.unlock();
    ASSERT_TRUE(wait_deliveries(1, 20));
    EXPECT_EQ(first().status, 0);
}

TEST_F(http_client_thread, jobs_are_delivered_in_queue_order)
{
    start_server("close");
    ctrl_run_mutex.lock();
    for (const char* ident : {"one", "two", "three"})
        http_client_get(str(ident), str(("http://" + host() + "/" + ident).c_str()), on_done);
    ctrl_run_mutex.unlock();
    ASSERT_TRUE(wait_deliveries(3, 30));
    ctrl_run_mutex.lock();
    std::vector<std::string> order;
    for (const delivery& d : deliveries) {
        order.push_back(d.ident);
        EXPECT_EQ(d.status, 200);
        EXPECT_EQ(d.body, "until the end");
    }
    EXPECT_EQ(web_requests_size(), 0);
    EXPECT_EQ(http_client_queue_size(), 0);
    ctrl_run_mutex.unlock();
    EXPECT_EQ(order, (std::vector<std::string>{"one", "two", "three"}));
}

TEST_F(http_client_thread, empty_host_and_unusable_url_queue_nothing)
{
    ctrl_run_mutex.lock();
    http_client_request(str("x"), str("http"), str(), str("/"), str("GET"), str(), str(), on_done);
    plain_client_request(str("x"), str(), str("payload"), on_done);
    http_client_get(str("x"), str("HTTPS://upper.example/"), on_done);
    EXPECT_EQ(web_requests_size(), 0);
    ctrl_run_mutex.unlock();
    EXPECT_TRUE(log_capture_has("HTTP address is empty"));
    EXPECT_TRUE(log_capture_has("Plain address is empty"));
    EXPECT_TRUE(log_capture_has("HTTP client: Cannot resolve URL HTTPS://upper.example/"));
}

// Nothing listens on 443: the connect fails and the job waits out the delay.
TEST_F(http_client_thread, https_job_without_port_goes_to_443)
{
    set_setting_raw(setting_web_client_delay, str("1"));
    ctrl_run_mutex.lock();
    http_client_request(str("t"), str("https"), str("127.0.0.1"), str("/"), str("GET"), str(), str(), on_done);
    ctrl_run_mutex.unlock();
    ASSERT_TRUE(wait_deliveries(1, 20));
    EXPECT_EQ(first().status, 0);
    EXPECT_TRUE(log_capture_has("HTTP client: Connect to 127.0.0.1:443"));
}

// A TLS alert ends the job at once: the session cannot carry an answer any
// more, so the client does not wait for the server to close.
TEST_F(http_client_thread, https_alert_ends_the_job_without_waiting)
{
    set_setting_raw(setting_web_client_delay, str("30"));
    start_server("alert");
    get("a", "https://" + host() + "/");
    std::string hello = server.read_line(10000);
    EXPECT_EQ(hello.rfind("HELLO 160301", 0), 0u) << hello;   // a handshake record, TLS 1.0
    ASSERT_TRUE(wait_deliveries(1, 10));
    EXPECT_EQ(first().status, 0);
}

// HTTPS against gnutls-serv in its web server mode, once speaking TLS 1.2/1.3
// (libssl's engine, sha256 chains) and once TLS 1.0 with RC4 (the own engine,
// for a server tls_old_peers names): a server certificate for 127.0.0.1 under
// a trusted authority gets the page; one that names another host ends the job
// with status 0 before any response, and so do one that names no host and one
// whose authority is not trusted (the handshake fails). subjectAltName
// dNSNames, when present, are the names that count, not the common name.
TEST_F(http_client_thread, https_against_gnutls_serv)
{
    struct engine_case {
        const char* name;
        const char* old_peers;
        const char* priority;
        const char* md;
        int key_bits;
    } engines[] = {
        {"current", "", "NORMAL", "sha256", 2048},
        {"old", "127.0.0.1", "NORMAL:-VERS-ALL:+VERS-TLS1.0:+ARCFOUR-128:+RSA:+SHA1:+MD5:%COMPAT", "sha1", 1024},
    };
    for (const engine_case& engine : engines) {
        SCOPED_TRACE(engine.name);
        sec_test::cert_fixtures fx;
        fx.key_bits = engine.key_bits;
        std::string md = engine.md;
        fx.make_authority("ca", "Web Test Authority", md);
        fx.make_signed("right", "127.0.0.1", "ca", md);
        fx.make_signed("wrong", "other.example", "ca", md);
        fx.make_authority("stranger", "Unknown Authority", md);
        fx.make_signed("untrusted", "127.0.0.1", "stranger", md);
        fx.make_signed("alt_name", "other.example", "ca", md, 365, "subjectAltName = DNS:127.0.0.1\n");
        fx.make_signed("alt_name_elsewhere", "127.0.0.1", "ca", md, 365, "subjectAltName = DNS:other.example\n");
        fx.make_key("no_name");
        fx.write_text("no_name.cnf", "[req]\ndistinguished_name = dn\nstring_mask = default\nprompt = no\n"
                                     "[dn]\nO = Test\nOU = Nameless\n");
        fx.openssl("req -new -key no_name.key -config no_name.cnf -out no_name.csr");
        fx.openssl("x509 -req -in no_name.csr -CA ca.crt -CAkey ca.key -" + md + " -days 365 -set_serial 9 -out no_name.crt");
        certificate::certmap.clear();
        add_certificate(certificate::c_server, "Web Test Authority", fx.pem("ca.crt"), str());
        set_setting_raw(setting_tls_old_peers, str(engine.old_peers));
        struct tcase {
            const char* name;
            int status;
            bool mismatch;
        } cases[] = {{"right", 200, false},
                     {"wrong", 0, true},
                     {"untrusted", 0, false},
                     {"alt_name", 200, false},
                     {"alt_name_elsewhere", 0, true},
                     {"no_name", 0, true}};
        for (const tcase& c : cases) {
            SCOPED_TRACE(c.name);
            port = free_port(SOCK_STREAM);
            peer_process serv;
            ASSERT_TRUE(serv.start({"/usr/bin/gnutls-serv", "--x509keyfile", fx.path(std::string(c.name) + ".key"),
                                    "--x509certfile", fx.path(std::string(c.name) + ".crt"), "-p",
                                    std::to_string(port), "--priority", engine.priority}));
            ASSERT_TRUE(wait_tcp_listening(port, 20000));
            ctrl_run_mutex.lock();
            deliveries.clear();
            ctrl_run_mutex.unlock();
            get(c.name, "https://" + host() + "/index.html");
            ASSERT_TRUE(wait_deliveries(1, 30));
            delivery d = first();
            EXPECT_EQ(d.status, c.status);
            if (c.status == 200) {
                EXPECT_NE(d.body.find("<HTML>"), std::string::npos) << d.body;
            }
            EXPECT_EQ(log_capture_has("Certificate mismatch for 127.0.0.1"), c.mismatch);
            log_capture_start();
        }
    }
    set_setting_raw(setting_tls_old_peers, str());
    certificate::certmap.clear();
}

}
