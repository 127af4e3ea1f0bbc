// Server-side TLS handshakes in memory: full handshakes (RSA 1024 key
// exchange, RC4-SHA) with our client as the peer, and resumed handshakes from
// the session cache (a ClientHello carrying a cached id).
#include <benchmark/benchmark.h>

#include "runtime/encoding.h"
#include "runtime/random.h"
#include "security/builtin_certificate.h"
#include "security/certificate.h"
#include "security/tls.h"

namespace {

// Our client verifies the built-in chain under its own authority.
void prepare_certificates()
{
    install_default_certificate();
    add_certificate(certificate::c_server, "PBX Built-in Authority", builtin_authority_text, str());
}

void shuttle(tls& client, tls& server)
{
    for (int round = 0; round < 10; round++) {
        str a = client.send(str());
        if (!a.empty())
            server.receive(a);
        str b = server.send(str());
        if (!b.empty())
            client.receive(b);
        if (a.empty() && b.empty())
            return;
    }
}

void BM_tls_full_handshake(benchmark::State& state)
{
    prepare_certificates();
    for (auto _ : state) {
        tls client, server;
        client.start_client();
        shuttle(client, server);
        if (!server.handshake_finished)
            state.SkipWithError("handshake failed");
    }
}
BENCHMARK(BM_tls_full_handshake);

void BM_tls_resumed_handshake(benchmark::State& state)
{
    prepare_certificates();
    tls client, server;
    server.set_session_cache(true);
    client.start_client();
    shuttle(client, server);
    str body = str((u8)3, (u8)1) + random_bytes(32) + str((u8)32, 1) + client.session_id +
               str((u8)0, (u8)2, (u8)0, (u8)5) + str((u8)1, (u8)0);
    str hello = str((u8)1, 1) + uint_to_bytes(body.length(), 3) + body;
    str record = str((u8)22, (u8)3, (u8)1) + uint_to_bytes(hello.length(), 2) + hello;
    for (auto _ : state) {
        tls resumed;
        resumed.set_session_cache(true);
        resumed.receive(record);
        benchmark::DoNotOptimize(resumed.send(str()));
        if (!resumed.write_cipher_active)
            state.SkipWithError("not resumed");
    }
}
BENCHMARK(BM_tls_resumed_handshake);

} // namespace
