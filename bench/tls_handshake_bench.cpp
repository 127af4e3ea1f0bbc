// Server-side TLS handshakes in memory, our client as the peer of both: full
// handshakes (RSA 1024 key exchange, RC4-SHA, TLS 1.0) and resumed handshakes
// from the session cache (a ClientHello carrying a cached id). The _peer
// benchmarks run the same loop with a GnuTLS server holding the same key and
// certificate, so the difference is the server's work.
#include <benchmark/benchmark.h>
#include <gnutls/gnutls.h>

#include <errno.h>
#include <string.h>

#include <map>
#include <string>

#include "runtime/encoding.h"
#include "runtime/random.h"
#include "security/builtin_certificate.h"
#include "security/certificate.h"
#include "security/tls.h"
#include "tests/security/tls_shuttle.h"

namespace {

// Times handshakes by passing bytes by hand between two TLS ends in one process. A full handshake
// builds new ends in each pass; a resumed one does a single full handshake before the timed loop,
// keeps the client's session_id and feeds the same hand-built ClientHello to a new server end each
// time. For GnuTLS, peer_server ties sessions to strings through callbacks: pull takes from
// to_server, push adds to to_client, and peer_handshake moves bytes between these and our client.
// One peer_server must outlive the sessions opened on it, since they hold its address and share
// its cache.
const char* const peer_priority = "NORMAL:-VERS-ALL:+VERS-TLS1.0:+ARCFOUR-128:+RSA:+SHA1:+MD5:%COMPAT";

// Our client verifies the built-in chain under its own authority.
void prepare_certificates()
{
    install_default_certificate();
    add_certificate(certificate::c_server, "PBX Built-in Authority", builtin_authority_text, str());
}

// A ClientHello record (TLS 1.0, suite 00 05) asking to resume session_id.
str resuming_client_hello(const str& session_id)
{
    // Version, random, id with a one-byte length, one cipher suite, one compression method (null),
    // no extensions. With a 32-byte id this is 2 + 32 + 1 + 32 + 4 + 2 = 73 bytes; the handshake
    // header makes it 77 and the record header 82.
    str body = str((u8)3, (u8)1) + random_bytes(32) + str((u8)session_id.length(), 1) + session_id +
               str((u8)0, (u8)2, (u8)0, (u8)5) + str((u8)1, (u8)0);
    str hello = str((u8)1, 1) + uint_to_bytes(body.length(), 3) + body;
    return str((u8)22, (u8)3, (u8)1) + uint_to_bytes(hello.length(), 2) + hello;
}

void BM_tls_full_handshake(benchmark::State& state)
{
    prepare_certificates();
    for (auto _ : state) {
        tls client, server;
        client.start_client();
        tls_shuttle(client, server);
        if (!server.handshake_finished)
            state.SkipWithError("handshake failed");
    }
}
BENCHMARK(BM_tls_full_handshake);

void BM_tls_resumed_handshake(benchmark::State& state)
{
    prepare_certificates();
    // This full handshake only fills the cache. The servers in the loop are other objects, so the
    // session has to be found outside the one that stored it.
    tls client, server;
    server.set_session_cache(true);
    client.start_client();
    tls_shuttle(client, server);
    str record = resuming_client_hello(client.session_id);
    for (auto _ : state) {
        tls resumed;
        resumed.set_session_cache(true);
        resumed.receive(record);
        // An empty send adds no application data and only takes out the server's answer to the
        // ClientHello.
        benchmark::DoNotOptimize(resumed.send(str()));
        // handshake_finished would be no test here, as the client's Finished never comes. Given
        // only a ClientHello, a server turns on its write cipher just when it resumes; in a full
        // handshake it first needs the client's key exchange.
        if (!resumed.write_cipher_active)
            state.SkipWithError("not resumed");
    }
}
BENCHMARK(BM_tls_resumed_handshake);

// The GnuTLS server: its records go through two memory buffers.
struct peer_server {
    // Null after construction means that the key pair was refused; both peer benchmarks check this
    // before they open a session.
    gnutls_certificate_credentials_t credentials = nullptr;
    std::string to_server, to_client;
    std::map<std::string, std::string> cache;   // session id -> session data

    peer_server()
    {
        gnutls_global_init();
        gnutls_certificate_allocate_credentials(&credentials);
        gnutls_datum_t cert = {(unsigned char*)builtin_certificate_text, (unsigned)strlen(builtin_certificate_text)};
        gnutls_datum_t key = {(unsigned char*)builtin_key_text, (unsigned)strlen(builtin_key_text)};
        if (gnutls_certificate_set_x509_key_mem(credentials, &cert, &key, GNUTLS_X509_FMT_PEM) < 0)
            credentials = nullptr;
    }
    ~peer_server()
    {
        if (credentials)
            gnutls_certificate_free_credentials(credentials);
    }

    static ssize_t push(gnutls_transport_ptr_t self, const void* data, size_t n)
    {
        ((peer_server*)self)->to_client.append((const char*)data, n);
        return (ssize_t)n;
    }
    static ssize_t pull(gnutls_transport_ptr_t self, void* data, size_t n)
    {
        std::string& in = ((peer_server*)self)->to_server;
        // EAGAIN makes gnutls_handshake return with its state kept, so that a later step goes on
        // from there. Returning 0 would mean the end of the stream.
        if (in.empty()) {
            errno = EAGAIN;
            return -1;
        }
        // Hands out at most what was asked for and keeps the rest: a read of 5 from an 82-byte
        // record leaves 77 for the next one.
        n = std::min(n, in.size());
        memcpy(data, in.data(), n);
        in.erase(0, n);
        return (ssize_t)n;
    }
    static int store(void* self, gnutls_datum_t key, gnutls_datum_t data)
    {
        ((peer_server*)self)->cache[std::string((char*)key.data, key.size)] = std::string((char*)data.data, data.size);
        return 0;
    }
    static gnutls_datum_t retrieve(void* self, gnutls_datum_t key)
    {
        // An empty datum tells GnuTLS that the id is unknown, and it goes on with a full
        // handshake.
        gnutls_datum_t out = {nullptr, 0};
        auto& cache = ((peer_server*)self)->cache;
        auto found = cache.find(std::string((char*)key.data, key.size));
        if (found == cache.end())
            return out;
        // GnuTLS frees this copy itself, so it must come from gnutls_malloc and not point into the
        // cache.
        out.data = (unsigned char*)gnutls_malloc(found->second.size());
        out.size = (unsigned)found->second.size();
        memcpy(out.data, found->second.data(), out.size);
        return out;
    }
    static int remove(void* self, gnutls_datum_t key)
    {
        ((peer_server*)self)->cache.erase(std::string((char*)key.data, key.size));
        return 0;
    }

    // The caller must end the session with gnutls_deinit while this object still lives.
    gnutls_session_t open_session()
    {
        gnutls_session_t session;
        // Without tickets, resumption goes by session id through the cache callbacks, which is
        // what the hand-built ClientHello asks for.
        gnutls_init(&session, GNUTLS_SERVER | GNUTLS_NO_TICKETS);
        gnutls_priority_set_direct(session, peer_priority, nullptr);
        gnutls_credentials_set(session, GNUTLS_CRD_CERTIFICATE, credentials);
        // 0 sets no time limit; with a custom pull function a limit would also need a pull timeout
        // callback.
        gnutls_handshake_set_timeout(session, 0);
        gnutls_transport_set_ptr(session, this);
        gnutls_transport_set_push_function(session, push);
        gnutls_transport_set_pull_function(session, pull);
        gnutls_db_set_ptr(session, this);
        gnutls_db_set_store_function(session, store);
        gnutls_db_set_retrieve_function(session, retrieve);
        gnutls_db_set_remove_function(session, remove);
        return session;
    }

    // Runs the GnuTLS side once over what arrived; true when its handshake is done.
    bool step(gnutls_session_t session)
    {
        // Waiting for more input and a real error both give false, so callers need a bound of
        // their own.
        int rc = gnutls_handshake(session);
        return rc == GNUTLS_E_SUCCESS;
    }
};

void append_wire(std::string& to, const str& bytes)
{
    to.append(bytes.data(), bytes.length());
}

// Our client against the GnuTLS server until both sides are done.
bool peer_handshake(peer_server& peer, gnutls_session_t session, tls& client)
{
    client.start_client();
    bool server_done = false;
    // A full handshake takes two rounds: hello and certificate, then key exchange and both
    // Finished. The limit of 10 ends one that can't complete.
    for (int round = 0; round < 10 && !(server_done && client.handshake_finished); round++) {
        append_wire(peer.to_server, client.send(str()));
        if (!server_done)
            server_done = peer.step(session);
        if (!peer.to_client.empty()) {
            client.receive(str(peer.to_client.data(), (int)peer.to_client.size()));
            peer.to_client.clear();
        }
    }
    append_wire(peer.to_server, client.send(str()));
    return server_done && client.handshake_finished && !client.closed();
}

void BM_tls_full_handshake_peer(benchmark::State& state)
{
    prepare_certificates();
    peer_server peer;
    if (!peer.credentials) {
        state.SkipWithError("GnuTLS refused the built-in key");
        return;
    }
    for (auto _ : state) {
        gnutls_session_t session = peer.open_session();
        tls client;
        if (!peer_handshake(peer, session, client))
            state.SkipWithError("handshake with GnuTLS failed");
        gnutls_deinit(session);
        // Bytes left over here would be read as the start of the next pass's handshake.
        peer.to_server.clear();
        peer.to_client.clear();
    }
}
BENCHMARK(BM_tls_full_handshake_peer);

void BM_tls_resumed_handshake_peer(benchmark::State& state)
{
    prepare_certificates();
    peer_server peer;
    if (!peer.credentials) {
        state.SkipWithError("GnuTLS refused the built-in key");
        return;
    }
    gnutls_session_t first = peer.open_session();
    tls client;
    bool ok = peer_handshake(peer, first, client);
    // Freed before the result is checked, so the failure path needs no cleanup of its own.
    gnutls_deinit(first);
    if (!ok) {
        state.SkipWithError("handshake with GnuTLS failed");
        return;
    }
    str record = resuming_client_hello(client.session_id);
    for (auto _ : state) {
        // Assigning, not appending, drops whatever an earlier pass left unread.
        peer.to_server.assign(record.data(), record.length());
        peer.to_client.clear();
        gnutls_session_t session = peer.open_session();
        // The server answers with ServerHello, ChangeCipherSpec and Finished,
        // then waits for the client's: the point where ours stops too.
        peer.step(session);
        if (!gnutls_session_is_resumed(session))
            state.SkipWithError("not resumed");
        benchmark::DoNotOptimize(peer.to_client.size());
        gnutls_deinit(session);
    }
}
BENCHMARK(BM_tls_resumed_handshake_peer);

} // namespace
