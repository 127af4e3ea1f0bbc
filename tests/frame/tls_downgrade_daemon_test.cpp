// Downgrades on the two TLS ports of a running daemon (HTTPS and SIP over
// TLS), from outside: openssl s_client asking TLS 1.2 for one of the static
// RSA suites finds none, while the ECDHE suites with AES-GCM or
// ChaCha20-Poly1305 complete; a raw TLS 1.0 ClientHello carrying
// TLS_FALLBACK_SCSV is answered with the inappropriate_fallback alert (RFC
// 7507), the same hello without it still gets the own engine's ServerHello.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "tests/common/daemon_runner.h"
#include "../security/tool_helpers.h"

namespace tls_downgrade_daemon_test {

using tls_downgrade_daemon = daemon_test;

std::string s_client_tls12(int port, const std::string& cipher)
{
    return sec_test::run("timeout 30 openssl s_client -tls1_2 -cipher " + cipher + " -connect 127.0.0.1:" +
                         std::to_string(port) + " </dev/null 2>&1");
}

// A TLS 1.0 ClientHello offering the RC4 suites, with the fallback signal
// after them when asked.
std::string tls10_hello(bool fallback_scsv)
{
    std::string suites("\x00\x05\x00\x04", 4);
    if (fallback_scsv)
        suites += std::string("\x56\x00", 2);
    std::string body = std::string("\x03\x01", 2) + std::string(32, 'r') + std::string(1, '\0');
    body += std::string{(char)0, (char)suites.size()} + suites + std::string("\x01\x00", 2);
    std::string message = std::string{1, 0, (char)(body.size() >> 8), (char)(body.size() & 0xFF)} + body;
    return std::string("\x16\x03\x01", 3) + std::string{(char)(message.size() >> 8), (char)(message.size() & 0xFF)} +
           message;
}

// The first bytes (up to 7) the server answers the bytes with; empty when
// nothing came within 10 seconds.
std::string first_answer(int port, const std::string& bytes)
{
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in remote = {};
    remote.sin_family = AF_INET;
    remote.sin_port = htons((uint16_t)port);
    inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
    std::string answer;
    if (connect(s, (sockaddr*)&remote, sizeof remote) == 0 && send(s, bytes.data(), bytes.size(), 0) > 0) {
        char buffer[7];
        while (answer.size() < sizeof buffer) {
            pollfd p = {s, POLLIN, 0};
            if (poll(&p, 1, 10000) != 1)
                break;
            ssize_t n = recv(s, buffer, sizeof buffer - answer.size(), 0);
            if (n <= 0)
                break;
            answer.append(buffer, (size_t)n);
        }
    }
    close(s);
    return answer;
}

TEST_F(tls_downgrade_daemon, only_forward_secret_tls12_suites_and_no_silent_fallback)
{
    write_settings("<log_level>9</log_level>");
    start(foreground_args());
    ASSERT_TRUE(wait_connect("127.0.0.1", https_port, 20)) << err();
    ASSERT_TRUE(wait_connect("127.0.0.1", sip_tls_port, 20)) << err();
    struct port_case {
        const char* name;
        int port;
    } ports[] = {{"HTTPS", https_port}, {"SIP TLS", sip_tls_port}};
    struct suite_case {
        const char* cipher;
        bool accepted;
    } suites[] = {
        {"AES128-GCM-SHA256", false},
        {"AES256-GCM-SHA384", false},
        {"AES128-SHA256", false},
        {"AES256-SHA256", false},
        {"AES128-SHA", false},
        {"AES256-SHA", false},
        {"ECDHE-RSA-AES128-GCM-SHA256", true},
        {"ECDHE-RSA-AES256-GCM-SHA384", true},
        {"ECDHE-RSA-CHACHA20-POLY1305", true},
    };
    const std::string alert("\x15\x03\x01\x00\x02\x02\x56", 7);
    for (const port_case& p : ports) {
        SCOPED_TRACE(p.name);
        for (const suite_case& c : suites) {
            std::string out = s_client_tls12(p.port, c.cipher);
            bool agreed = out.find(std::string("Cipher is ") + c.cipher) != std::string::npos;
            EXPECT_EQ(agreed, c.accepted) << c.cipher << "\n" << out;
        }
        EXPECT_EQ(first_answer(p.port, tls10_hello(true)), alert);
        std::string hello = first_answer(p.port, tls10_hello(false));
        EXPECT_EQ(hello.substr(0, 3), std::string("\x16\x03\x01", 3)) << "the own engine's ServerHello";
    }
    EXPECT_TRUE(wait_log_count("Fallback from a newer version refused", 2, 10)) << log_text();
}

}  // namespace tls_downgrade_daemon_test
