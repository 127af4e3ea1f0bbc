// Each side takes only the next message of its own handshake order: a client
// that is sent a ClientHello, a server that is sent a ServerHello, a repeated
// key exchange, a message after the Finished, all end the session with alert
// 10. A session enters the cache only once the client's Finished verified,
// under an id the server made.
#include <gtest/gtest.h>

#include <vector>

#include "log_capture.h"
#include "security/builtin_certificate.h"
#include "security/certificate.h"
#include "tls_craft.h"
#include "tls_shuttle.h"
#include "tool_helpers.h"

using namespace sec_test;

namespace {

struct order_test : ::testing::Test {
    void SetUp() override
    {
        capture_log({13});
        certificate::certmap.clear();
        install_default_certificate();
        add_certificate(certificate::c_server, "PBX Built-in Authority", builtin_authority_text, str());
    }
    void TearDown() override { certificate::certmap.clear(); }

    // A server that has answered a genuine ClientHello; its flight is dropped.
    void greet(tls& server, bool cache = false)
    {
        server.set_session_cache(cache);
        tls client;
        client.start_client();
        server.receive(client.send(str()));
        server.send(str());
        ASSERT_FALSE(server.closed());
    }

    // Feeds the records one by one; true when the session ended with a plain
    // alert 10 as its last output and nothing it should not have sent.
    static testing::AssertionResult ends_unexpected(tls& s, const std::vector<str>& records)
    {
        for (const str& r : records)
            s.receive(r);
        str out = s.send(str());
        if (!s.closed())
            return testing::AssertionFailure() << "session still open";
        if (out.right(7) != plain_alert(tls_unexpected_message))
            return testing::AssertionFailure() << "output " << to_hex(out);
        return testing::AssertionSuccess();
    }
};

str client_hello_record() { return craft_handshake(1, craft_client_hello()); }
str server_hello_record(const str& id = str()) { return craft_handshake(2, craft_server_hello(id)); }
str hello_done_record() { return craft_handshake(14, str()); }

str builtin_certificate_record()
{
    certificate c = builtin_server_certificate();
    str list;
    for (const str& der : c.chain)
        list.append(craft_length(der.length(), 3)).append(der);
    return craft_handshake(11, craft_length(list.length(), 3) + list);
}

} // namespace

// The attack end to end: a client sent a ClientHello and then a
// ServerHelloDone must not answer, and above all must not encrypt a
// pre-master secret to a key of its own choosing.
TEST_F(order_test, client_refuses_a_client_hello_and_sends_no_key_exchange)
{
    tls client;
    client.start_client();
    client.send(str());
    client.receive(client_hello_record() + hello_done_record());
    str out = client.send(str());
    EXPECT_TRUE(client.closed());
    EXPECT_EQ(to_hex(out), to_hex(plain_alert(tls_unexpected_message)));
    EXPECT_TRUE(client.parameters.master_secret.empty());
    EXPECT_TRUE(logged("Unexpected handshake message 1")) << all_log_text();
}

TEST_F(order_test, client_takes_only_the_server_order)
{
    struct client_case {
        const char* what;
        std::vector<str> records;
    } cases[] = {
        {"certificate before the hello", {builtin_certificate_record()}},
        {"hello done without a certificate", {server_hello_record(), hello_done_record()}},
        {"two server hellos", {server_hello_record(), server_hello_record()}},
        {"server key exchange", {server_hello_record(), builtin_certificate_record(), craft_handshake(12, str("x"))}},
        {"finished before the switch to the new keys",
         {server_hello_record(), builtin_certificate_record(), craft_handshake(20, random_bytes(12))}},
        {"two certificate requests",
         {server_hello_record(), builtin_certificate_record(), craft_handshake(13, sec_test::hex_bytes("01 01 00 00")),
          craft_handshake(13, sec_test::hex_bytes("01 01 00 00"))}},
        {"a client key exchange", {server_hello_record(), craft_handshake(16, random_bytes(130))}},
    };
    for (const client_case& c : cases) {
        tls client;
        client.start_client();
        client.send(str());
        EXPECT_TRUE(ends_unexpected(client, c.records)) << c.what;
    }
}

TEST_F(order_test, server_takes_only_the_client_order)
{
    struct server_case {
        const char* what;
        bool greeted;   // a genuine ClientHello came first
        std::vector<str> records;
    } cases[] = {
        {"key exchange first", false, {craft_handshake(16, craft_key_exchange(str((u8)3, (u8)1) + random_bytes(46)))}},
        {"a server hello", true, {server_hello_record()}},
        {"a second client hello", true, {client_hello_record()}},
        {"a certificate it did not ask for", true, {builtin_certificate_record()}},
        {"a certificate verify it did not ask for", true, {craft_handshake(15, random_bytes(130))}},
        {"a server hello done", true, {hello_done_record()}},
        {"finished before the key exchange", true, {craft_handshake(20, random_bytes(12))}},
        {"a second key exchange", true,
         {craft_handshake(16, craft_key_exchange(str((u8)3, (u8)1) + random_bytes(46))),
          craft_handshake(16, craft_key_exchange(str((u8)3, (u8)1) + random_bytes(46)))}},
        {"a hello request", true, {craft_handshake(0, str())}},
    };
    for (const server_case& c : cases) {
        tls server;
        if (c.greeted)
            greet(server);
        EXPECT_TRUE(ends_unexpected(server, c.records)) << c.what;
    }
}

// A ServerHello sent to a server must not set its session id and randoms, nor
// plant a master secret the sender knows under another client's id.
TEST_F(order_test, server_hello_cannot_plant_a_cached_session)
{
    tls client1, server1;
    server1.set_session_cache(true);
    client1.start_client();
    tls_shuttle(client1, server1);
    ASSERT_TRUE(server1.handshake_finished);
    str victim_id = server1.session_id;
    str victim_master = server1.parameters.master_secret;

    tls attacker_target;
    greet(attacker_target, true);
    str own_id = attacker_target.session_id;
    EXPECT_TRUE(ends_unexpected(attacker_target,
                                {server_hello_record(victim_id),
                                 craft_handshake(16, craft_key_exchange(str((u8)3, (u8)1) + random_bytes(46)))}));
    EXPECT_EQ(attacker_target.session_id, own_id);

    // The victim's id still resumes with the victim's master secret.
    tls server3;
    server3.set_session_cache(true);
    server3.receive(craft_handshake(1, craft_client_hello(victim_id)));
    EXPECT_TRUE(server3.resumed);
    EXPECT_EQ(server3.parameters.master_secret, victim_master);
    tls::session_delete(victim_id);
}

// A key exchange alone caches nothing: the entry waits for a verified Finished.
TEST_F(order_test, session_is_cached_only_after_the_client_finished)
{
    tls client, server;
    server.set_session_cache(true);
    client.start_client();
    server.receive(client.send(str()));
    client.receive(server.send(str()));
    str flight = client.send(str());    // key exchange, switch to the new keys, finished
    int first = 5 + (flight.at(3) << 8 | flight.at(4));
    ASSERT_EQ(flight.at(0), 22);
    server.receive(flight.left(first));
    ASSERT_FALSE(server.closed());
    ASSERT_FALSE(server.parameters.master_secret.empty());
    str id = server.session_id;

    tls probe;
    probe.set_session_cache(true);
    probe.receive(craft_handshake(1, craft_client_hello(id)));
    EXPECT_FALSE(probe.resumed);

    // With the rest of the flight the Finished verifies and the id resumes.
    server.receive(flight.substr(first));
    ASSERT_TRUE(server.handshake_finished);
    tls again;
    again.set_session_cache(true);
    again.receive(craft_handshake(1, craft_client_hello(id)));
    EXPECT_TRUE(again.resumed);
    tls::session_delete(id);
}

// The abbreviated order: the resumed server takes the client's
// ChangeCipherSpec and Finished, and nothing in their place.
TEST_F(order_test, resumed_server_takes_only_change_cipher_spec_and_finished)
{
    tls client, server;
    server.set_session_cache(true);
    client.start_client();
    tls_shuttle(client, server);
    ASSERT_TRUE(server.handshake_finished);
    str id = server.session_id;
    struct resumed_case {
        const char* what;
        str record;
    } cases[] = {
        {"a key exchange", craft_handshake(16, craft_key_exchange(str((u8)3, (u8)1) + random_bytes(46)))},
        {"a certificate", builtin_certificate_record()},
        {"another client hello", craft_handshake(1, craft_client_hello(id))},
    };
    for (const resumed_case& c : cases) {
        tls resumed;
        resumed.set_session_cache(true);
        resumed.receive(craft_handshake(1, craft_client_hello(id)));
        ASSERT_TRUE(resumed.resumed) << c.what;
        resumed.send(str());
        resumed.receive(c.record);
        EXPECT_TRUE(resumed.closed()) << c.what;
        EXPECT_TRUE(logged("Unexpected handshake message")) << c.what;
    }
    tls::session_delete(id);
}

// Once established, neither side renegotiates: a handshake message inside the
// protected channel ends the session.
TEST_F(order_test, no_handshake_message_after_the_finished)
{
    struct renegotiation_case {
        const char* what;
        bool to_server;
        int type;
    } cases[] = {
        {"client hello to the server", true, 1},
        {"hello request to the client", false, 0},
        {"server hello to the client", false, 2},
    };
    for (const renegotiation_case& c : cases) {
        clear_log();
        tls client, server;
        client.start_client();
        tls_shuttle(client, server);
        ASSERT_TRUE(client.handshake_finished && server.handshake_finished) << c.what;
        tls& sender = c.to_server ? client : server;
        tls& receiver = c.to_server ? server : client;
        sender.send_handshake(c.type, c.type == 1 ? craft_client_hello() : c.type == 2 ? craft_server_hello() : str());
        receiver.receive(sender.send(str()));
        EXPECT_TRUE(receiver.closed()) << c.what;
        EXPECT_TRUE(logged("Unexpected handshake message " + std::to_string(c.type))) << c.what;
    }
}
