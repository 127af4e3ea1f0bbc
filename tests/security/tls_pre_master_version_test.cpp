// The pre-master secret must start with the version the ClientHello offered:
// one that names another version (a rollback between SSL 3.0 and TLS 1.0) is
// replaced by a random secret like any malformed block, so the client's
// Finished record fails and the session ends.
#include <gtest/gtest.h>

#include "log_capture.h"
#include "security/builtin_certificate.h"
#include "security/certificate.h"
#include "tls_craft.h"

using namespace sec_test;

TEST(tls_pre_master_version, only_the_offered_version_completes_the_handshake)
{
    capture_log({13});
    certificate::certmap.clear();
    install_default_certificate();
    int k = builtin_server_certificate().modulus.length();
    struct version_case {
        const char* what;
        str version;        // the first two bytes of the pre-master secret
        int block_type;     // second byte of the PKCS #1 block
        bool finishes;
    } cases[] = {
        {"the version offered", str((u8)3, (u8)1), 2, true},
        {"SSL 3.0 inside a TLS 1.0 hello", str((u8)3, (u8)0), 2, false},
        {"a later version than offered", str((u8)3, (u8)2), 2, false},
        {"block type 1", str((u8)3, (u8)1), 1, false},
    };
    for (const version_case& c : cases) {
        clear_log();
        tls client, server;
        client.start_client();
        server.receive(client.send(str()));
        server.send(str());
        // The client side keyed by hand with the chosen pre-master secret.
        client.parameters.server_random = server.parameters.server_random;
        client.cipher_suite = server.cipher_suite;
        client.handshake_messages = server.handshake_messages;
        str pre_master = c.version + random_bytes(46);
        str block = rsa_pkcs1_block(pre_master, k);
        block.set_char(1, (char)c.block_type);
        client.send_handshake(16, craft_key_exchange_block(block));
        client.compute_master_secret(pre_master);
        client.send_change_cipher_spec();
        client.perform_change_cipher_spec();
        client.send_finished();
        server.receive(client.send(str()));
        EXPECT_EQ(server.handshake_finished != 0, c.finishes) << c.what;
        EXPECT_EQ(server.closed(), !c.finishes) << c.what;
        // Another master secret on the server: the client's protected
        // Finished record already fails its MAC.
        EXPECT_EQ(logged("Bad Record Mac"), !c.finishes) << c.what;
    }
    certificate::certmap.clear();
}
