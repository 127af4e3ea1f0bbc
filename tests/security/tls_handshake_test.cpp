// Our client against our server in memory: full and resumed handshakes,
// server name selection of the domain certificate, the client's name check,
// the session cache's lifetime and expiry, and the wildcard name rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "cert_fixtures.h"
#include "log_capture.h"
#include "runtime/encoding.h"
#include "runtime/random.h"
#include "runtime/timeout.h"
#include "security/builtin_certificate.h"
#include "security/certificate.h"
#include "security/tls.h"

using namespace sec_test;

namespace {

// Shuttles bytes until neither side has anything more to say.
void run_handshake(tls& client, tls& server)
{
    // The limit keeps a handshake that never settles from hanging the test. Nothing is reported
    // when it is reached or when a side closes, so callers must check handshake_finished
    // themselves. Sending an empty string only collects the output that is waiting.
    for (int round = 0; round < 10; round++) {
        str to_server = client.send(str());
        str to_client;
        if (!to_server.empty())
            server.receive(to_server);
        to_client = server.send(str());
        if (!to_client.empty())
            client.receive(to_client);
        if (to_server.empty() && to_client.empty())
            return;
    }
}

// The certificate map is static, so entries of earlier tests are dropped first. The built-in
// certificate serves the server side; its authority is added without a key for the client to
// verify against.
void trust_builtin()
{
    certificate::certmap.clear();
    install_default_certificate();
    add_certificate(certificate::c_server, "PBX Built-in Authority", builtin_authority_text, str());
}

} // namespace

// A full handshake fills the cache; a second server object then resumes from it, which shows that
// the session does not live in the first object.
TEST(tls_handshake, full_then_resumed_in_memory)
{
    trust_builtin();
    capture_log({13});
    tls client1, server1;
    server1.set_session_cache(true);
    client1.start_client();
    run_handshake(client1, server1);
    ASSERT_TRUE(client1.handshake_finished);
    ASSERT_TRUE(server1.handshake_finished);
    EXPECT_EQ(client1.server_certificate_domain(), "pbx.invalid");
    EXPECT_EQ(server1.receive(client1.send("ping")), "ping");
    EXPECT_EQ(client1.receive(server1.send("pong")), "pong");
    ASSERT_EQ(client1.session_id.length(), 32);

    // Our client never offers an id; a hand-made hello with the id resumes.
    tls server2;
    server2.set_session_cache(true);
    // The id is preceded by its length, 32. Then come a 2-byte list with the one suite 00 04, and
    // one compression method, null. The body is 2 + 32 + 1 + 32 + 4 + 2 = 73 bytes.
    str body = str((u8)3, (u8)1) + random_bytes(32) + str((u8)32, 1) + client1.session_id +
               ::from_hex(str("00020004")) + ::from_hex(str("0100"));
    str hello = str((u8)1, 1) + uint_to_bytes(body.length(), 3) + body;
    str record = ::from_hex(str("160301")) + uint_to_bytes(hello.length(), 2) + hello;
    server2.receive(record);
    str flight = server2.send(str());
    EXPECT_TRUE(logged("Resuming session " + std::string(to_hex(client1.session_id, true).c_str())));
    // ServerHello record, then ChangeCipherSpec: no Certificate in between.
    int first_length = flight.at(3) << 8 | flight.at(4);
    EXPECT_EQ(flight.at(5), 2);
    // The next record starts right after the first. A ServerHello with a 32-byte id takes 4 + 70 =
    // 74 bytes, so the type byte of the second record is at 79.
    EXPECT_EQ(flight.at(5 + first_length), 20);
    EXPECT_EQ(server2.cipher_suite, client1.cipher_suite);
}

// The cache is not switched on for this server. An empty id in the ServerHello tells the client
// that the session cannot be resumed.
TEST(tls_handshake, cache_off_sends_empty_session_id)
{
    trust_builtin();
    tls client, server;
    client.start_client();
    server.receive(client.send(str()));
    str flight = server.send(str());
    // record header 5, handshake header 4, version 2, random 32: id length
    EXPECT_EQ(flight.at(5 + 4 + 2 + 32), 0);
}

TEST(tls_handshake, server_name_picks_domain_certificate)
{
    cert_fixtures fx;
    fx.make_authority("ca", "Test Authority");
    fx.make_signed("a", "a.example.com", "ca");
    // Must come before the two add_certificate calls, because it clears the map.
    trust_builtin();
    add_certificate(certificate::c_server, "Test Authority", fx.pem("ca.crt"), str());
    add_certificate(certificate::c_domain, "a.example.com", fx.pem("a.crt"), fx.pem("a.key"));
    capture_log({13});

    struct name_case {
        const char* server_name;
        const char* expected_certificate;
    } cases[] = {{"a.example.com", "a.example.com"}, {"unknown.example.com", "pbx.invalid"}, {"", "pbx.invalid"}};
    for (const name_case& c : cases) {
        clear_log();
        tls client, server;
        client.set_server_name(c.server_name);
        // Without this the unknown name would end the handshake, as the server answers it with the
        // certificate for pbx.invalid.
        client.set_check_name(false);
        client.start_client();
        str hello = client.send(str());
        if (*c.server_name) {
            int n = (int)strlen(c.server_name);
            // The server name extension, expected at the very end of the hello: type 0, extension
            // length, list length, name type 0, name length, name. For a.example.com n is 13, so
            // the two outer lengths are 18 and 16.
            str tail = ::from_hex(str("0000")) + uint_to_bytes(n + 5, 2) + uint_to_bytes(n + 3, 2) + ::from_hex(str("00")) +
                       uint_to_bytes(n, 2) + str(c.server_name);
            EXPECT_EQ(hello.right(tail.length()), tail) << c.server_name;
        } else {
            // With no name set the hello ends at the compression list, one null method, and has no
            // extension block.
            EXPECT_EQ(hello.right(2), ::from_hex(str("0100")));
        }
        // The hello was already taken from the client for inspection, so it is passed on by hand
        // before run_handshake does the rest.
        server.receive(hello);
        client.receive(server.send(str()));
        run_handshake(client, server);
        EXPECT_TRUE(client.handshake_finished) << c.server_name;
        EXPECT_EQ(client.server_certificate_domain(), c.expected_certificate) << c.server_name;
        EXPECT_EQ(logged("Received client hello for domain a.example.com"),
                  std::string(c.server_name) == "a.example.com");
    }
}

// The name check is left on here, and the built-in certificate is for pbx.invalid, so the client
// must give up although the authority is known to it.
TEST(tls_handshake, client_checks_server_name)
{
    trust_builtin();
    tls client, server;
    client.set_server_name("other.example.com");
    client.start_client();
    run_handshake(client, server);
    EXPECT_TRUE(client.closed());
    EXPECT_FALSE(client.handshake_finished);
}

TEST(tls_handshake, wildcard_names)
{
    // Case is ignored. A leading "*." covers the bare domain and names of any depth, but the dot
    // counts: xexample.com does not match, and a star without a dot after it is no wildcard.
    struct {
        const char* pattern;
        const char* host;
        bool match;
    } cases[] = {
        {"a.example.com", "A.Example.COM", true}, {"*.example.com", "example.com", true},
        {"*.example.com", "X.EXAMPLE.com", true}, {"*.example.com", "a.b.example.com", true},
        {"*.example.com", "xexample.com", false}, {"a.example.com", "b.example.com", false},
        {"*example.com", "xexample.com", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(match_certificate_name(c.pattern, c.host), c.match) << c.pattern << " " << c.host;
}

TEST(tls_session_cache, lifetime_table)
{
    // Pairs of cache size and lifetime in seconds: the fuller the cache, the sooner a new entry
    // expires.
    int table[][2] = {{1, 1095}, {10, 605}, {100, 114}, {1000, 16}, {11990, 6}, {100000, 5}};
    for (auto& row : table)
        EXPECT_EQ(get_session_duration(row[0]), row[1]) << row[0];
}

TEST(tls_session_cache, expiry_removes_entry_and_hello_falls_back)
{
    capture_log({13});
    // Firing a timer runs its expiry at once. With the queue drained, the timers examined below
    // come from this test's own entries.
    while (!http_thread_queue.entries.empty())   // start from an empty cache
        http_thread_queue.fire_next();
    tls stored;
    stored.session_id = random_bytes(32);
    stored.cipher_suite = tls::TLS_RSA_WITH_RC4_128_SHA;
    stored.parameters.master_secret = random_bytes(48);
    int before = tls::session_count();
    stored.store_session();
    EXPECT_EQ(tls::session_count(), before + 1);
    stored.store_session();   // the same id again: still one entry
    EXPECT_EQ(tls::session_count(), before + 1);
    int latest = 0;
    for (auto& e : http_thread_queue.entries)
        latest = std::max(latest, e.second.timer->remaining_seconds());
    // One second of tolerance, because the clock may tick between storing and reading. With a
    // single entry the expected lifetime is 1095 seconds.
    EXPECT_NEAR(latest, get_session_duration(before + 1), 1);

    // Only the id is set, so the master secret compared below can only have come from the cache.
    tls resumed;
    resumed.session_id = stored.session_id;
    EXPECT_TRUE(resumed.resume_session());
    EXPECT_EQ(resumed.parameters.master_secret, stored.parameters.master_secret);

    // Let the expiry fire now.
    while (!http_thread_queue.entries.empty())
        http_thread_queue.fire_next();
    EXPECT_EQ(tls::session_count(), 0);
    tls::session_delete(stored.session_id);   // absent: nothing happens
    EXPECT_EQ(tls::session_count(), 0);

    tls late;
    late.session_id = stored.session_id;
    EXPECT_FALSE(late.resume_session());
    // A failed lookup also clears the offered id, so the session does not go on under an id that
    // is no longer cached.
    EXPECT_TRUE(late.session_id.empty());
    EXPECT_TRUE(logged("Session " + std::string(to_hex(stored.session_id, true).c_str()) + " not found"));
}
