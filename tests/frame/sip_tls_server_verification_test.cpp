// A request we send over TLS to a new destination goes to gnutls-serv on the
// loopback, once speaking TLS 1.2/1.3 (libssl's engine, sha256 chains) and
// once TLS 1.0 with RC4 (the own engine, for a server tls_old_peers names), with the SIP loop and the connection threads running in this
// process. A server whose certificate a trusted server authority issued for
// the Request-URI host (by common name or by subjectAltName) gets the request:
// it echoes it back over the session. A certificate naming another host, or
// one of an authority we do not trust, closes the connection with a log line
// that says why, is reported to the application once as a refused server
// certificate, and the request goes on to its next destination line, a UDP
// socket of the test. So does it when the server closes in the handshake.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>

#include "sip_loop_fixture.h"
#include "security/certificate.h"
#include "settings/settings.h"
#include "sip/sip_connection.h"
#include "sip/sip_connection_hooks.h"
#include "sip/transactions.h"
#include "sip/receive_filter.h"
#include "tests/common/ports.h"
#include "tests/common/text.h"
#include "tests/corebus/bus_test_util.h"
#include "tests/security/cert_fixtures.h"

namespace sip_tls_server_verification {

// Messages the connections delivered: the socket and the text. Written by the
// hook under srv_run_mutex.
std::vector<std::pair<std::string, std::string>> delivered;

void on_message(const str& socket, const str& message, const ip_adr&, const str&)
{
    delivered.emplace_back(text_of(socket), text_of(message));
}

// The engines our side may speak, with what the server offers and how its
// certificates are signed.
struct engine_case {
    const char* name;
    bool old_peer;          // the server is named in tls_old_peers
    const char* priority;   // of gnutls-serv
    const char* digest;     // of the certificates made
};

const engine_case engines[] = {
    {"current", false, "NORMAL", "sha256"},
    {"old", true, "NORMAL:-VERS-ALL:+VERS-TLS1.0:+ARCFOUR-128:+RSA:+SHA1:+MD5:%COMPAT", "sha1"},
};

// gnutls-serv echoing what it reads, with the certificate and key made under
// a name; its output goes to serv.log.
struct gnutls_server {
    pid_t pid = -1;
    int port = 0;

    bool start(const sec_test::cert_fixtures& fx, const std::string& name, const engine_case& engine)
    {
        port = free_tcp_udp_port();
        std::string command = "cd '" + fx.dir.path + "' && exec timeout 60 gnutls-serv --x509keyfile " + name +
                              ".key --x509certfile " + name + ".crt -p " + std::to_string(port) +
                              " --priority '" + engine.priority + "' --echo > serv.log 2>&1";
        pid = fork();
        if (pid == 0) {
            execl("/bin/sh", "sh", "-c", command.c_str(), (char*)nullptr);
            _exit(127);
        }
        return pid > 0 && wait_tcp_listening(port, 10000);
    }

    ~gnutls_server()
    {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
};

// The captured log lines, for failure messages.
std::string logged()
{
    std::string out;
    for (const std::string& line : log_capture_lines())
        out += line + "\n";
    return out;
}

struct server_case {
    const char* name;
    const char* certificate;    // made in the fixture
    bool accepted;
    const char* reason;         // the session's log line after the prefix, when refused
    const char* subject;        // of the refused certificate
};

class sip_tls_server_check : public sip_loop_fixture {
protected:
    sec_test::cert_fixtures fx;
    int udp_fd = -1;
    int udp_port = 0;

    void SetUp() override
    {
        sip_loop_fixture::SetUp();
        set_log_category(13, true);
        delivered.clear();
        sip_receive_test_seam.receive = on_message;
        sip_connection_calls.start_thread = start_opened_sip_connection;
        certificate::certmap.clear();
        bus_reset_queues();
        udp_port = free_tcp_udp_port();
        udp_fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a = loopback_address(udp_port);
        ASSERT_EQ(bind(udp_fd, (sockaddr*)&a, sizeof a), 0);
    }

    void TearDown() override
    {
        srv_run_mutex.lock();
        pending_packets_clear();
        pending_packet_callids.clear();
        srv_run_mutex.unlock();
        sip_loop_fixture::TearDown();
        wait_for([] { return sip_threads.empty(); });
        sip_connection_calls.start_thread = nullptr;
        sip_receive_test_seam.receive = nullptr;
        certificate::certmap.clear();
        set_setting_raw(setting_tls_old_peers, str());
        close(udp_fd);
    }

    // The servers' certificates for the engine, and the trusted server
    // authority stored as the certificates table does.
    void prepare(const engine_case& engine)
    {
        std::string md = engine.digest;
        fx.key_bits = engine.old_peer ? 1024 : 2048;
        fx.make_authority("ca", "SIP Server Authority", md);
        fx.make_signed("good", "callee.test", "ca", md);
        fx.make_signed("alt", "PBX Peer", "ca", md, 365, "subjectAltName = DNS:callee.test\n");
        fx.make_signed("wrong", "other.test", "ca", md);
        fx.make_authority("rogue", "Rogue Authority", md);
        fx.make_signed("stranger", "callee.test", "rogue", md);
        add_certificate(certificate::c_server, "SIP Server Authority", fx.pem("ca.crt"), str());
        set_setting_raw(setting_tls_old_peers, engine.old_peer ? str("127.0.0.1") : str());
    }

    // OPTIONS to sip:peer@callee.test: over TLS to the server first, then
    // over UDP to the test's socket.
    void send_options(int tls_port)
    {
        name_addr from, to;
        from.set(str("<sip:pbx@127.0.0.1>"));
        from.set_tag(str("ourtag"));
        to.set(str("<sip:peer@callee.test>"));
        sip_packet p{str("OPTIONS"), from, to, str("tls-verify-call"), str::null};
        p.request_uri.set(str("sip:peer@callee.test"));
        p.destinations = str_of("tls 127.0.0.1 " + std::to_string(tls_port) + "\r\nudp 127.0.0.1 " +
                                std::to_string(udp_port));
        srv_run_mutex.lock();
        send_packet(p);
        srv_run_mutex.unlock();
    }

    // A copy of the delivered messages, taken under the lock.
    static std::vector<std::pair<std::string, std::string>> taken_messages()
    {
        srv_run_mutex.lock();
        std::vector<std::pair<std::string, std::string>> out = delivered;
        srv_run_mutex.unlock();
        return out;
    }

    static std::vector<std::string> rejected_reports()
    {
        std::vector<std::string> out;
        for (const std::string& e : take_events())
            if (e.find("ReportRejectedCertificate") != std::string::npos)
                out.push_back(e);
        return out;
    }
};

class sip_tls_server_verification
    : public sip_tls_server_check,
      public ::testing::WithParamInterface<std::tuple<server_case, engine_case>> {};

INSTANTIATE_TEST_SUITE_P(
    servers, sip_tls_server_verification,
    ::testing::Combine(::testing::Values(
        server_case{"trusted_authority_common_name", "good", true, nullptr, nullptr},
        // A subjectAltName dNSName counts; the common name then does not.
        server_case{"trusted_authority_alt_name", "alt", true, nullptr, nullptr},
        server_case{"wrong_name", "wrong", false, "Server certificate for other.test does not name callee.test",
                    "other.test"},
        server_case{"unknown_authority", "stranger", false, "Server certificate for callee.test not issued by a trusted authority",
                    "callee.test"}),
                       ::testing::ValuesIn(engines)),
    [](const ::testing::TestParamInfo<std::tuple<server_case, engine_case>>& info) {
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

TEST_P(sip_tls_server_verification, request_reaches_only_a_server_named_by_a_trusted_authority)
{
    const server_case& c = std::get<0>(GetParam());
    const engine_case& engine = std::get<1>(GetParam());
    prepare(engine);
    start_loop();
    gnutls_server server;
    ASSERT_TRUE(server.start(fx, c.certificate, engine));
    std::string name = "127.0.0.1:" + std::to_string(server.port);
    send_options(server.port);
    if (c.accepted) {
        // The echo of our request came back through the session.
        EXPECT_TRUE(wait_for([] {
            return !delivered.empty() && delivered.back().second.rfind("OPTIONS sip:peer@callee.test ", 0) == 0;
        })) << text_of(sec_test::read_bytes(fx.path("serv.log"))) << logged();
        std::vector<std::pair<std::string, std::string>> got = taken_messages();
        ASSERT_FALSE(got.empty());
        EXPECT_EQ(got.back().first, name);
        EXPECT_NE(got.back().second.find("Via: SIP/2.0/TLS "), std::string::npos);
        EXPECT_EQ(udp_receive(udp_fd, 200), "");
        EXPECT_TRUE(rejected_reports().empty());
        return;
    }
    std::string sent = udp_receive(udp_fd, 10000);
    EXPECT_EQ(sent.substr(0, 29), "OPTIONS sip:peer@callee.test ");
    EXPECT_NE(sent.find("Via: SIP/2.0/UDP "), std::string::npos);
    EXPECT_TRUE(log_capture_has("SIP " + name + ": " + c.reason)) << c.reason << logged();
    EXPECT_TRUE(log_capture_has("TLS handshake with " + name + " failed, closing connection"));
    EXPECT_TRUE(wait_for([&] { return sip_connections.find(str_of(name)) == sip_connections.end(); }));
    EXPECT_TRUE(taken_messages().empty());
    std::vector<std::string> reports = rejected_reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find(std::string("<Subject>") + c.subject + "</Subject><Type>rs</Type>"), std::string::npos)
        << reports[0];
}

// A server that reads our ClientHello and closes without a word is no
// destination either.
TEST_F(sip_tls_server_check, a_server_that_closes_during_the_handshake_sends_the_request_on)
{
    start_loop();
    int tls_port = free_tcp_udp_port();
    int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = loopback_address(tls_port);
    ASSERT_EQ(bind(listener, (sockaddr*)&a, sizeof a), 0);
    ASSERT_EQ(listen(listener, 1), 0);
    send_options(tls_port);
    pollfd waiting = {listener, POLLIN, 0};
    ASSERT_EQ(poll(&waiting, 1, 5000), 1);
    int accepted = accept(listener, nullptr, nullptr);
    ASSERT_GE(accepted, 0);
    pollfd hello = {accepted, POLLIN, 0};
    ASSERT_EQ(poll(&hello, 1, 5000), 1);
    char byte;
    EXPECT_EQ(recv(accepted, &byte, 1, 0), 1);
    EXPECT_EQ(byte, 0x16);      // a handshake record
    close(accepted);
    close(listener);
    std::string sent = udp_receive(udp_fd, 10000);
    EXPECT_EQ(sent.substr(0, 29), "OPTIONS sip:peer@callee.test ");
    EXPECT_TRUE(log_capture_has("Connection refused on tls:127.0.0.1:" + std::to_string(tls_port)));
    EXPECT_TRUE(rejected_reports().empty());
}

} // namespace sip_tls_server_verification
