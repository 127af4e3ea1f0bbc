// The server handshake against independent peers: gnutls-cli for both RC4
// suites and for resumption, and raw ClientHellos written by python3.
#include <gtest/gtest.h>

#include <string>

#include "log_capture.h"
#include "security/certificate.h"
#include "security/tls.h"
#include "tls_test_server.h"
#include "tool_helpers.h"

using namespace sec_test;

namespace {

// Starts from NONE, so gnutls offers only what is listed. No MAC is named here: gnutls_cli adds
// one, which narrows the offer to a single suite.
const std::string priority_base = "NONE:+VERS-TLS1.0:+ARCFOUR-128:+RSA:+COMP-NULL:+SIGN-ALL";

// The sleep keeps the client's input open after the request, so it does not close before the echo
// arrives, and the timeout ends a run that hangs. Error output is merged into the returned text,
// which the tests search.
std::string gnutls_cli(int port, const std::string& mac, const std::string& extra, int* status)
{
    return run("(printf 'GET / HTTP/1.0\\r\\n\\r\\n'; sleep 3) | timeout 20 gnutls-cli --insecure -p " +
                   std::to_string(port) + " 127.0.0.1 --priority '" + priority_base + ":+" + mac + "' " + extra +
                   " 2>&1",
               status);
}

struct suite_case {
    const char* mac;
    const char* suite_name;
};

} // namespace

class tls_gnutls_client : public ::testing::TestWithParam<suite_case> {};

// The outcome is judged by what the peer printed. The echoed request line shows that application
// data passed in both directions under the negotiated suite.
TEST_P(tls_gnutls_client, completes_handshake_and_exchanges_data)
{
    install_default_certificate();
    tls_test_server server;
    int status = 0;
    std::string out = gnutls_cli(server.port, GetParam().mac, "", &status);
    server.stop();
    EXPECT_NE(out.find("Handshake was completed"), std::string::npos) << out;
    EXPECT_NE(out.find(GetParam().suite_name), std::string::npos) << out;
    EXPECT_NE(out.find("echo:GET / HTTP/1.0"), std::string::npos) << out;
}

INSTANTIATE_TEST_SUITE_P(suites, tls_gnutls_client,
                         ::testing::Values(suite_case{"MD5", "(ARCFOUR-128)-(MD5)"},
                                           suite_case{"SHA1", "(ARCFOUR-128)-(SHA1)"}));

// With --resume gnutls-cli connects a second time and offers the first session. Both ends must
// agree that it was resumed: the client in its output, the server in its log.
TEST(tls_gnutls_client_resume, second_connection_is_resumed)
{
    install_default_certificate();
    capture_log({13});
    tls_test_server server;
    int status = 0;
    std::string out = gnutls_cli(server.port, "SHA1", "--resume", &status);
    server.stop();
    EXPECT_NE(out.find("This is a resumed session"), std::string::npos) << out;
    EXPECT_TRUE(logged("Resuming session ")) << all_log_text();
    // A lower bound, since the cache is shared by the whole process and may hold sessions of other
    // tests.
    EXPECT_GE(tls::session_count(), 1);
}

namespace {

// A ClientHello record from python3: version, cipher suite list (hex).
str raw_hello_answer(int port, const std::string& version_hex, const std::string& suites_hex)
{
    temp_dir dir;
    std::string script = dir.file("hello.py");
    // The hello has an empty session id and only null compression. The record header stays at 03
    // 01 in every case; version_hex changes only the version inside the hello. At most 7 bytes are
    // read back, exactly a 5-byte record header and a 2-byte alert.
    write_bytes(script, str((
        "import socket,os,sys\n"
        "v=bytes.fromhex('" + version_hex + "'); cs=bytes.fromhex('" + suites_hex + "')\n"
        "body=v+os.urandom(32)+b'\\x00'+len(cs).to_bytes(2,'big')+cs+b'\\x01\\x00'\n"
        "hs=b'\\x01'+len(body).to_bytes(3,'big')+body\n"
        "rec=b'\\x16\\x03\\x01'+len(hs).to_bytes(2,'big')+hs\n"
        "s=socket.create_connection(('127.0.0.1'," + std::to_string(port) + "))\n"
        "s.sendall(rec); s.settimeout(5)\n"
        "d=s.recv(7)\n"
        "sys.stdout.write(d.hex())\n").c_str()));
    return str(run("python3 " + script).c_str());
}

struct raw_case {
    const char* name;
    const char* version;
    const char* suites;
    const char* answer_prefix;  // hex of the first bytes the server sends
};

// An alert is compared in full: 15 0301 0002 is the header, 02 means fatal, and the last byte is
// 0x28 = 40 or 0x46 = 70. For a ServerHello only the type and version are given.
const raw_case raw_cases[] = {
    // No RC4 suite offered: fatal alert handshake_failure.
    {"no_common_suite", "0301", "002f0035", "15030100020228"},
    // SSLv2-era version: fatal alert protocol_version.
    {"version_2_0", "0200", "00040005", "15030100020246"},
    // TLS 1.2 offered: a ServerHello of version 03 01.
    {"version_3_3", "0303", "00040005", "160301"},
};

} // namespace

// Each case has its own server, so first_output must hold exactly one connection's answer.
TEST(tls_raw_client_hello, answers_match_table)
{
    install_default_certificate();
    for (const raw_case& c : raw_cases) {
        tls_test_server server;
        str answer = raw_hello_answer(server.port, c.version, c.suites);
        server.stop();
        ASSERT_EQ(server.first_output.size(), 1u) << c.name;
        str first = server.first_output[0];
        std::string hex(answer.data(), (size_t)answer.length());
        EXPECT_EQ(hex.substr(0, std::string(c.answer_prefix).size()), c.answer_prefix) << c.name;
        // The peer read too few bytes to reach the version in the ServerHello, so this part looks
        // at the output the server recorded: the message type at 5, the version at 5 + 4 = 9.
        if (std::string(c.name) == "version_3_3") {
            // handshake header (4 bytes) then the ServerHello version
            ASSERT_GT(first.length(), 11) << c.name;
            EXPECT_EQ(first.at(5), 2) << c.name;
            EXPECT_EQ(first.substr(9, 2), str((u8)3, (u8)1)) << c.name;
        }
    }
}
