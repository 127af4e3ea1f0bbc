// Test-only: a client and a server session brought to the protected stage
// without the hello messages: both get the same randoms, pre-master secret and
// transcript, then the ChangeCipherSpec and Finished messages travel through
// the real record layer.
#pragma once

#include <gtest/gtest.h>

#include "runtime/random.h"
#include "security/tls.h"

namespace sec_test {

inline void tls_prepare(tls& s, int entity, const str& version, const str& suite, const str& client_random,
                        const str& server_random, const str& transcript)
{
    s.parameters.entity = entity;
    s.version = version;
    s.cipher_suite = suite;
    s.parameters.client_random = client_random;
    s.parameters.server_random = server_random;
    s.handshake_messages = transcript;
    // Where both sides stand once the key exchange is done.
    s.handshake_state = tls_expect_change_cipher_spec;
}

struct tls_pair {
    tls client;
    tls server;
    str pre_master;

    // Both sides keyed; the client has sent ChangeCipherSpec and Finished
    // (its flight is returned, not yet delivered).
    str start(const str& version, const str& suite)
    {
        str client_random = random_bytes(32);
        str server_random = random_bytes(32);
        str transcript = random_bytes(300);
        tls_prepare(client, 1, version, suite, client_random, server_random, transcript);
        tls_prepare(server, 0, version, suite, client_random, server_random, transcript);
        pre_master = version + random_bytes(46);
        client.compute_master_secret(pre_master);
        server.compute_master_secret(pre_master);
        client.send_change_cipher_spec();
        client.perform_change_cipher_spec();
        client.send_finished();
        return client.send(str());
    }

    void establish(const str& version, const str& suite)
    {
        str flight = start(version, suite);
        EXPECT_TRUE(server.receive(flight).empty());
        str answer = server.send(str());
        EXPECT_TRUE(client.receive(answer).empty());
        EXPECT_EQ(client.send(str()), str());
        ASSERT_TRUE(server.handshake_finished);
        ASSERT_TRUE(client.handshake_finished);
        ASSERT_FALSE(server.closed());
        ASSERT_FALSE(client.closed());
    }
};

inline str tls_version_10() { return str((u8)3, (u8)1); }
inline str tls_version_ssl3() { return str((u8)3, (u8)0); }

} // namespace sec_test
