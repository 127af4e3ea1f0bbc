// The HTTPS port of a started pbx speaks TLS: gnutls-cli with each RC4 suite
// completes a handshake and reads the redirect to the login page, whose
// session cookie is marked Secure; with --resume the
// second connection is resumed from the session cache, and the session's log
// lines carry the peer in front.
#include "tests/common/daemon_runner.h"
#include "../security/tool_helpers.h"

namespace {

using https_listener = daemon_test;

std::string gnutls_cli(int port, const std::string& mac, const std::string& extra)
{
    std::string command = "(printf 'GET / HTTP/1.0\\r\\n\\r\\n'; sleep 3) | timeout 20 gnutls-cli --insecure -p " +
                          std::to_string(port) +
                          " 127.0.0.1 --priority 'NONE:+VERS-TLS1.0:+ARCFOUR-128:+RSA:+COMP-NULL:+SIGN-ALL:+" + mac +
                          "' " + extra + " 2>&1";
    return sec_test::run(command);
}

// True when text holds head, then a port number, then tail.
bool has_prefixed_line(const std::string& text, const std::string& head, const std::string& tail)
{
    for (size_t at = text.find(head); at != std::string::npos; at = text.find(head, at + 1)) {
        size_t end = at + head.size();
        while (end < text.size() && isdigit((unsigned char)text[end]))
            end++;
        if (end > at + head.size() && text.compare(end, tail.size(), tail) == 0)
            return true;
    }
    return false;
}

TEST_F(https_listener, gnutls_reads_the_redirect_over_each_suite_and_resumes)
{
    write_settings("<log_level>9</log_level>");
    start(foreground_args());
    ASSERT_TRUE(wait_connect("127.0.0.1", https_port, 20)) << err();
    struct {
        const char* mac;
        const char* description;
    } cases[] = {{"MD5", "(ARCFOUR-128)-(MD5)"}, {"SHA1", "(ARCFOUR-128)-(SHA1)"}};
    for (const auto& c : cases) {
        std::string out = gnutls_cli(https_port, c.mac, "");
        EXPECT_NE(out.find("Handshake was completed"), std::string::npos) << out;
        EXPECT_NE(out.find(c.description), std::string::npos) << out;
        EXPECT_NE(out.find("HTTP/1.0 302 Moved Temporarily\r\nLocation: login.htm\r\n"), std::string::npos) << out;
        size_t cookie = out.find("Set-Cookie: session=");
        ASSERT_NE(cookie, std::string::npos) << out;
        std::string value = out.substr(cookie + 20, out.find("\r\n", cookie) - cookie - 20);
        EXPECT_EQ(value.find_first_not_of("0123456789abcdefghijklmnopqrstuvwxyz"), 20u) << value;
        EXPECT_EQ(value.substr(20), "; Path=/; HttpOnly; SameSite=Lax; Secure") << value;
    }
    std::string out = gnutls_cli(https_port, "SHA1", "--resume");
    EXPECT_NE(out.find("This is a resumed session"), std::string::npos) << out;
    ASSERT_TRUE(wait_log("Resuming session", 10));
    EXPECT_TRUE(has_prefixed_line(log_text(), "HTTP 127.0.0.1:", ": Resuming session")) << log_text();
}

} // namespace
