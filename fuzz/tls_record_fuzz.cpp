// libFuzzer target: the TLS record layer fed arbitrary bytes.
// The first input byte picks the session: 0 a new session, 1 a session whose
// keys exist (so a ChangeCipherSpec is taken), 2 the client of a finished
// handshake. The second byte is the chunk size the rest arrives in. Nothing
// may crash or hang, the buffers stay bounded, and an ended session lets
// nothing more through.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "runtime/random.h"
#include "security/tls.h"

static void check(bool ok)
{
    if (!ok)
        abort();
}

static void prepare(tls& s, int entity, const str& client_random, const str& server_random, const str& pre_master)
{
    s.parameters.entity = entity;
    s.version = str((u8)3, (u8)1);
    s.cipher_suite = tls::TLS_RSA_WITH_RC4_128_SHA;
    s.parameters.client_random = client_random;
    s.parameters.server_random = server_random;
    s.compute_master_secret(pre_master);
    // Both sides past the key exchange: the ChangeCipherSpec comes next.
    s.handshake_state = tls_expect_change_cipher_spec;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    int mode = data[0] % 3;
    int chunk = 1 + data[1];
    str input(data + 2, (int)size - 2);

    tls server, client;
    if (mode >= 1) {
        str client_random((u8)1, 32), server_random((u8)2, 32), pre_master((u8)3, 48);
        prepare(server, 0, client_random, server_random, pre_master);
        prepare(client, 1, client_random, server_random, pre_master);
    }
    tls* target = &server;
    if (mode == 2) {
        client.send_change_cipher_spec();
        client.perform_change_cipher_spec();
        client.send_finished();
        server.receive(client.send(str()));
        client.receive(server.send(str()));
        check(client.handshake_finished && !client.closed());
        target = &client;
    }

    for (int at = 0; at < input.length(); at += chunk) {
        bool was_closed = target->closed();
        str got = target->receive(input.substr(at, chunk));
        check(!was_closed || got.empty());
        check(target->receive_buffer.length() <= 5 + 65535 + chunk);
        check(target->handshake_buffer.length() <= 4 + tls_max_handshake_message + 65535);
        check(target->handshake_messages.length() <= tls_max_handshake_transcript + 4 + 12);
        str out = target->send(str("reply"));
        check(!was_closed || out.empty());
    }
    return 0;
}
