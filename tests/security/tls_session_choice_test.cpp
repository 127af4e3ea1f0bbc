// The session interface's choice of engine and libssl's session over memory
// buffers: which ClientHello bytes pick libssl, which destinations the
// setting tls_old_peers leaves to the own engine, and a client and a server
// tls_session handing each other their bytes in this process: a trusted and
// named server gets the data both ways; an untrusted one or one of another
// name ends the session before any data, its certificate kept for a report.
#include <gtest/gtest.h>

#include "runtime/encoding.h"
#include "security/certificate.h"
#include "security/installation_certificate.h"
#include "security/tls_session.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"

namespace tls_session_choice {

// The explicit size keeps the NUL bytes inside TLS records. Building from a C string would stop at
// the first one, which in most rows here is the fourth byte of the record header.
str bytes_of(const std::string& s)
{
    return str(s.data(), (int)s.size());
}

// The version that decides sits at offsets 9 and 10: five bytes of record header, one of handshake
// type and three of handshake length come first. So ten bytes of a hello still give no answer and
// the eleventh settles it, while a first byte other than 0x16 settles it at once.
TEST(tls_session_choice, client_hello_bytes_pick_the_engine)
{
    struct {
        const char* name;
        std::string bytes;
        // -1 asks for more bytes, 0 picks the own engine and 1 picks libssl.
        int expected;
    } cases[] = {
        {"nothing yet", "", -1},
        {"record header only", std::string("\x16\x03\x01\x00\x80", 5), -1},
        {"hello up to its version", std::string("\x16\x03\x01\x00\x80\x01\x00\x00\x7c\x03", 10), -1},
        {"TLS 1.0", std::string("\x16\x03\x01\x00\x80\x01\x00\x00\x7c\x03\x01", 11), 0},
        {"TLS 1.1", std::string("\x16\x03\x01\x00\x80\x01\x00\x00\x7c\x03\x02", 11), 0},
        {"SSL 3.0", std::string("\x16\x03\x00\x00\x80\x01\x00\x00\x7c\x03\x00", 11), 0},
        {"TLS 1.2 (and 1.3's legacy version)", std::string("\x16\x03\x01\x00\x80\x01\x00\x00\x7c\x03\x03", 11), 1},
        {"a later version", std::string("\x16\x03\x01\x00\x80\x01\x00\x00\x7c\x03\x04", 11), 1},
        {"not a hello", std::string("\x16\x03\x01\x00\x80\x02\x00\x00\x7c\x03\x03", 11), 0},
        {"SSL 2.0 hello", std::string("\x80\x2e\x01\x03\x01", 5), 0},
        {"plain text", "OPTIONS sip:x SIP/2.0", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(client_hello_wants_current_tls(bytes_of(c.bytes)), c.expected) << c.name;
}

// A TLS 1.0 hello with the given cipher suites (2 bytes each), no
// extensions; record_extra lengthens the record header's length only.
std::string old_hello(const std::string& suites, int record_extra = 0)
{
    // The hello's version, its 32 random bytes and a session id of length zero.
    std::string body = std::string("\x03\x01", 2) + std::string(32, 'r') + std::string(1, '\0');
    // Two length bytes, high one first, precede the suites; the tail is one compression method,
    // the null one.
    body += std::string{(char)(suites.size() >> 8), (char)(suites.size() & 0xFF)} + suites + std::string("\x01\x00", 2);
    // Handshake type 1 and a three-byte length. The top length byte is fixed at 0, so the body has
    // to stay below 65536 bytes.
    std::string message = std::string{1, 0, (char)(body.size() >> 8), (char)(body.size() & 0xFF)} + body;
    // With record_extra above zero the header announces more bytes than follow, as if the rest of
    // the record were still to come.
    size_t length = message.size() + record_extra;
    return std::string("\x16\x03\x01", 3) + std::string{(char)(length >> 8), (char)(length & 0xFF)} + message;
}

// TLS_FALLBACK_SCSV (0x5600) anywhere in the suites of the first record
// marks a downgraded retry; bytes still missing ask for more.
TEST(tls_session_choice, client_hello_bytes_signal_a_fallback)
{
    const std::string rc4("\x00\x05\x00\x04", 4), scsv("\x56\x00", 2);
    // Six suite bytes give a body of 45 bytes, a message of 49 and a record of 54, with the suites
    // at offsets 46 to 51. Dropping five bytes therefore leaves three suite bytes, and a cut at 20
    // ends inside the random. The row with the length 0x2c (44) holds a complete record that ends
    // amid its suites: waiting cannot help there, so 0 is expected and not -1.
    std::string with = old_hello(rc4 + scsv);
    struct {
        const char* name;
        std::string bytes;
        int expected;
    } cases[] = {
        {"signal last", with, 1},
        {"signal first", old_hello(scsv + rc4), 1},
        {"no signal", old_hello(rc4), 0},
        {"0x0056 is no signal", old_hello(rc4 + std::string("\x00\x56", 2)), 0},
        {"cut in the suites", with.substr(0, with.size() - 5), -1},
        {"cut before the suites", with.substr(0, 20), -1},
        {"record shorter than its suites", std::string("\x16\x03\x01\x00\x2c", 5) + with.substr(5, 44), 0},
        {"not a handshake record", std::string("\x80\x2e\x01\x03\x01\x00\x56\x00", 8), 0},
        {"nothing yet", "", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(client_hello_signals_fallback(bytes_of(c.bytes)), c.expected) << c.name;
}

// The server side answers a signalled TLS 1.0 hello with the fatal
// inappropriate_fallback alert in the client's version and ends; without
// the signal the own engine takes the hello as before.
TEST(tls_session_choice, a_signalled_old_hello_gets_the_fallback_alert)
{
    const std::string rc4("\x00\x05\x00\x04", 4);
    struct {
        const char* name;
        std::string hello;
        bool refused;
    } cases[] = {
        {"signalled", old_hello(rc4 + std::string("\x56\x00", 2)), true},
        {"plain", old_hello(rc4), false},
    };
    // Each row gets a new server session, since the choice of engine and the closed state belong
    // to one connection.
    for (const auto& c : cases) {
        tls_session server;
        str hello = bytes_of(c.hello);
        // In two pieces: the choice waits for the suites.
        EXPECT_TRUE(server.receive(hello.left(30)).empty()) << c.name;
        // The hello yields no application data in either case; what the server has to say comes
        // out through send.
        EXPECT_TRUE(server.receive(hello.substr(30)).empty()) << c.name;
        // Sending an empty string adds no data and collects the bytes the session has waiting for
        // its peer.
        str answer = server.send(str());
        // Record type 0x15 (alert), version 3.1, length 2, level 2 (fatal) and description 0x56,
        // which is 86, inappropriate_fallback.
        str alert = bytes_of(std::string("\x15\x03\x01\x00\x02\x02\x56", 7));
        EXPECT_EQ(server.engine(), (int)tls_session::engine_own) << c.name;
        if (c.refused) {
            EXPECT_TRUE(server.closed()) << c.name;
            EXPECT_EQ(answer, alert) << c.name;
        } else {
            // What the own engine answers to the plain hello is left open here; it just must not
            // be the refusal.
            EXPECT_NE(answer, alert) << c.name;
        }
    }
}

// One match, by host or by address, is enough. Entries may be parted by commas, semicolons, blanks
// or tabs, letter case is ignored, and an entry has to match as a whole: neither "old" nor
// "old.example.net" matches "old.example". Empty arguments match nothing.
TEST(tls_session_choice, old_peers_are_named_by_host_or_address)
{
    set_setting_raw(setting_tls_old_peers, str("old.example, 192.0.2.7;OTHER.example\t[2001:db8::7]"));
    struct {
        const char* host;
        const char* address;
        bool old;
    } cases[] = {
        {"old.example", "", true},       {"OLD.EXAMPLE", "198.51.100.1", true}, {"", "192.0.2.7", true},
        {"other.example", "", true},     {"", "[2001:db8::7]", true},           {"new.example", "192.0.2.8", false},
        {"old", "", false},              {"old.example.net", "", false},        {"", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tls_old_peer(str(c.host), str(c.address)), c.old) << c.host << " " << c.address;
    // Emptying the setting checks that an empty list names nobody, and keeps these entries from
    // reaching later tests in the same process.
    set_setting_raw(setting_tls_old_peers, str());
    EXPECT_FALSE(tls_old_peer(str("old.example"), str("192.0.2.7")));
}

// Hands each side's output to the other until neither has anything more.
void shuttle(tls_session& client, tls_session& server, str& client_got, str& server_got)
{
    // The bound turns two sessions that never fall silent into failed expectations of the caller
    // instead of a hang.
    for (int round = 0; round < 20; round++) {
        // Both outputs are taken before either is delivered, so the server's answer to this
        // round's bytes travels in the next round.
        str to_server = client.send(str());
        str to_client = server.send(str());
        if (to_server.empty() && to_client.empty())
            return;
        server_got.append(server.receive(to_server));
        client_got.append(client.receive(to_client));
    }
}

// Gives each test a certificate store holding a freshly set up default certificate, which the
// server side presents. A client trusts that server once own_pem is added under c_server.
class tls_session_pair : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The store is static and outlives a test, so it is emptied before the default certificate
        // is installed and then replaced; own_pem has to be read after the replacement to match
        // what the server presents.
        certificate::certmap.clear();
        set_setting_raw(setting_tls_old_peers, str());
        install_default_certificate();
        ASSERT_TRUE(replace_builtin_default_certificate());
        certificate own = get_certificate(certificate::c_domain, str());
        ASSERT_FALSE(own.chain.empty());
        own_pem = str("-----BEGIN CERTIFICATE-----\r\n") + base64_encode(own.chain.front(), 16) +
                  str("\r\n-----END CERTIFICATE-----\r\n");
    }

    void TearDown() override { certificate::certmap.clear(); }

    str own_pem;
};

TEST_F(tls_session_pair, a_trusted_named_server_carries_data_both_ways_over_libssl)
{
    // The server's own certificate is listed as a trusted server certificate, which is what lets
    // the client verify it.
    add_certificate(certificate::c_server, str("this installation"), own_pem, str());
    tls_session client, server;
    client.set_server_name(str("localhost"));
    client.start_client(str("127.0.0.1"));
    // The client settles on its engine when it starts; the server has none until the first hello
    // bytes arrive.
    EXPECT_EQ(client.engine(), tls_session::engine_libssl);
    EXPECT_EQ(server.engine(), tls_session::engine_none);
    // The request is handed over before the handshake has run. The session holds it back, and it
    // reaches the server during the shuttle.
    str request = client.send(str("GET / HTTP/1.0\r\n\r\n"));
    str client_got, server_got;
    server_got.append(server.receive(request));
    EXPECT_EQ(server.engine(), tls_session::engine_libssl);
    shuttle(client, server, client_got, server_got);
    ASSERT_TRUE(client.handshake_done());
    ASSERT_TRUE(server.handshake_done());
    EXPECT_TRUE(client.server_certificate_verified());
    EXPECT_TRUE(client.peer_names_host(str("localhost")));
    EXPECT_TRUE(client.peer_names_host(str("127.0.0.1")));
    EXPECT_FALSE(client.peer_names_host(str("other.example")));
    EXPECT_EQ(server_got, str("GET / HTTP/1.0\r\n\r\n"));
    str reply = server.send(str("HTTP/1.1 200 Ok\r\n\r\n"));
    client_got.append(client.receive(reply));
    EXPECT_EQ(client_got, str("HTTP/1.1 200 Ok\r\n\r\n"));
    // A close_notify ends both.
    client.close_notify();
    // The empty send fetches the client's close_notify; the server closes on receiving it.
    server.receive(client.send(str()));
    EXPECT_TRUE(client.closed());
    EXPECT_TRUE(server.closed());
}

TEST_F(tls_session_pair, an_untrusted_or_misnamed_server_gets_nothing)
{
    // Each row breaks one condition: the first has the right name without trust, the second has
    // trust with a wrong name.
    struct {
        const char* name;
        bool trusted;
        const char* server_name;
    } cases[] = {{"untrusted", false, "localhost"}, {"another name", true, "other.example"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The store lasts across the rows, so the entry is removed under its key, kind and name
        // parted by a blank, before a row decides whether to add it.
        certificate::certmap.erase(str::format("%s this installation", certificate::c_server));
        if (c.trusted)
            add_certificate(certificate::c_server, str("this installation"), own_pem, str());
        tls_session client, server;
        client.set_server_name(str(c.server_name));
        client.start_client();
        // The request is queued before the server's certificate is known, so server_got staying
        // empty proves that the client dropped it.
        str first = client.send(str("secret request"));
        str client_got, server_got;
        server_got.append(server.receive(first));
        shuttle(client, server, client_got, server_got);
        EXPECT_TRUE(client.closed());
        EXPECT_FALSE(client.handshake_done());
        EXPECT_TRUE(server_got.empty());
        str kind;
        // The call fills kind and returns the refused certificate's DER bytes, here the very
        // certificate the server presented. A second call returns nothing.
        str der = client.take_rejected_certificate(kind);
        EXPECT_EQ(kind, certificate::c_rejected_server);
        EXPECT_EQ(der, get_certificate(certificate::c_domain, str()).chain.front());
        EXPECT_TRUE(client.take_rejected_certificate(kind).empty()) << "handed out once";
    }
}

} // namespace tls_session_choice
