// security/tls_libssl.cpp -- a TLS 1.2/1.3 session over libssl's memory BIOs
// (see the header), and the ClientHello test that picks the engine.
// Owns:    per object, its SSL (which owns the BIOs).
// Lock:    none; a session is used by the one thread serving its connection.
// Runs on: that thread.
#include "security/tls_libssl.h"

#include <arpa/inet.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include "runtime/log.h"
#include "security/certificate.h"
#include "security/tls.h"
#include "security/tls_libssl_context.h"

// Classifies the first bytes of a connection by what the client offers, and drives a libssl
// session that has no socket. receive feeds the peer's bytes to the in BIO, steps the handshake
// and then reads plaintext; send encrypts queued text and returns what libssl left in the out BIO.
// So the caller has to call send after receive and after close_notify, even with empty text, or
// handshake replies and alerts stay in memory. established opens the data path and ended shuts it
// for good, though output already made can still be drained.
int client_hello_wants_current_tls(const str& bytes)
{
    if (bytes.empty())
        return -1;
    // Not a handshake record (an SSL 2.0 hello, or anything else): the own
    // engine answers it as it always did.
    if (bytes.at(0) != 22)
        return 0;
    // Record header (5), handshake type and length (4), client_version (2).
    if (bytes.length() < 11)
        return -1;
    // Handshake type 1 is ClientHello.
    if (bytes.at(5) != 1)
        return 0;
    // A TLS 1.3 client also writes 0x0303 here and lists 1.3 in an extension, so one comparison
    // covers both: bytes 3, 3 give 1, while 3, 1 give 0x0301 and 0.
    int version = (bytes.at(9) << 8) | bytes.at(10);
    return version >= 0x0303 ? 1 : 0;
}

int client_hello_signals_fallback(const str& bytes)
{
    if (bytes.length() < 5)
        return -1;
    if (bytes.at(0) != 22)
        return 0;
    // Only the first record is looked at: a hello split over records is
    // taken as one without the signal.
    int record_end = 5 + ((bytes.at(3) << 8) | bytes.at(4));
    // Each offset must pass this before it is read. On failure, a field past the record's own end
    // gives 0, since more bytes cannot help; a field not yet received gives -1.
    auto need = [&](int end) { return end <= record_end && end <= bytes.length(); };
    // Handshake header (4), client_version (2), random (32), session id.
    int at = 5 + 4 + 2 + 32;
    if (!need(at + 1))
        return record_end < at + 1 ? 0 : -1;
    // Steps over the session id and its length byte: an empty id moves at from 43 to 44, a 32-byte
    // id to 76.
    at += 1 + bytes.at(at);
    if (!need(at + 2))
        return record_end < at + 2 ? 0 : -1;
    // With at 44 and a list length of 4, the suites fill bytes 46 to 49 and suites_end is 50.
    int suites_end = at + 2 + ((bytes.at(at) << 8) | bytes.at(at + 1));
    if (!need(suites_end))
        return record_end < suites_end ? 0 : -1;
    // TLS_FALLBACK_SCSV (RFC 7507).
    for (int i = at + 2; i + 1 < suites_end; i += 2)
        if (bytes.at(i) == 0x56 && bytes.at(i + 1) == 0x00)
            return 1;
    return 0;
}

tls_libssl::~tls_libssl()
{
    // Frees both BIOs too, so in and out must not be freed separately. A null ssl is accepted.
    SSL_free(ssl);
}

void tls_libssl::log(int level, const str& text) const
{
    if (log_enabled(13, level))
        log_message(13, level, str::format("%s%s", log_prefix, text), str::null);
}

bool tls_libssl::make(bool as_server)
{
    server = as_server;
    SSL_CTX* ctx = as_server ? tls_server_context() : tls_client_context();
    ssl = ctx ? SSL_new(ctx) : nullptr;
    if (!ssl) {
        fail(SSL_ERROR_SSL, "setup");
        return false;
    }
    in = BIO_new(BIO_s_mem());
    out = BIO_new(BIO_s_mem());
    // An empty input BIO means "more to come", never end of file.
    BIO_set_mem_eof_return(in, -1);
    BIO_set_mem_eof_return(out, -1);
    // From here the SSL owns both BIOs; in and out are only borrowed pointers.
    SSL_set_bio(ssl, in, out);
    // The libssl callbacks find the session through this pointer, so the object must stay at its
    // address while ssl lives.
    SSL_set_app_data(ssl, this);
    return true;
}

bool tls_libssl::start_server(bool request_client_certificate, const str& prefix)
{
    log_prefix = prefix;
    if (!make(true))
        return false;
    SSL_set_accept_state(ssl);
    // Without known client authorities no certificate is requested at all.
    if (request_client_certificate && !tls::distinguished_names.empty())
        tls_set_verification(ssl, true);
    return true;
}

// SNI carries DNS names only, so start_client uses this to leave literal IPv4 and IPv6 addresses
// out.
static bool is_address(const str& host)
{
    std::string text(host.data(), (size_t)host.length());
    unsigned char address[16];
    return inet_pton(AF_INET, text.c_str(), address) == 1 || inet_pton(AF_INET6, text.c_str(), address) == 1;
}

bool tls_libssl::start_client(const str& name, bool check, const str& prefix)
{
    log_prefix = prefix;
    server_name = name;
    check_name = check;
    if (!make(false))
        return false;
    SSL_set_connect_state(ssl);
    if (!name.empty() && !is_address(name)) {
        std::string text(name.data(), (size_t)name.length());
        SSL_set_tlsext_host_name(ssl, text.c_str());
    }
    // Has to precede the first handshake step, as does setting server_name and check_name, which
    // on_verify reads.
    tls_set_verification(ssl, false);
    // SSL_get_error also looks at the thread's error queue, so a stale entry from other work would
    // make a harmless wait look fatal.
    ERR_clear_error();
    // Writes the ClientHello to out, then stops for want of input; that wait counts as success.
    step_handshake();
    return !ended;
}

// Runs inside SSL_do_handshake. For a client, returning 0 aborts the handshake, and rejected keeps
// the certificate for the caller to report.
int tls_libssl::on_verify(int preverify_ok, void* store_context)
{
    X509_STORE_CTX* context = (X509_STORE_CTX*)store_context;
    // A client certificate is never required: the outcome is read once the
    // handshake is done (SSL_get_verify_result).
    if (server)
        return 1;
    X509* leaf = X509_STORE_CTX_get0_cert(context);
    if (!preverify_ok) {
        if (rejected.empty()) {
            rejected = tls_der_of(leaf);
            if (log_enabled(13, 4))
                log(4, str::format("Server certificate for %s not issued by a trusted authority",
                                   rejected_server_name(rejected, server_name)));
            if (log_enabled(13, 6))
                log(6, str::format("Certificate check: %s",
                                   X509_verify_cert_error_string(X509_STORE_CTX_get_error(context))));
        }
        return 0;
    }
    // libssl reports a good chain from the top down, with the leaf at depth 0 last. In a chain of
    // three, depths 2 and 1 pass here and only depth 0 has its name checked.
    if (X509_STORE_CTX_get_error_depth(context) != 0 || !check_name || server_name.empty())
        return 1;
    str der = tls_der_of(leaf);
    if (der_certificate_names_host(der, server_name))
        return 1;
    rejected = der;
    name_failed = true;
    if (log_enabled(13, 4))
        log(4, str::format("Server certificate for %s does not name %s",
                           certificate(certificate::c_rejected_server, der).name, server_name));
    return 0;
}

// Logs only the first failure, and peeks at the error queue before clearing it. An alert libssl
// has already written stays in out for send to deliver.
void tls_libssl::fail(int code, const char* stage)
{
    if (!ended && log_enabled(13, 5)) {
        unsigned long error = ERR_peek_error();
        char text[256] = "";
        if (error)
            ERR_error_string_n(error, text, sizeof text);
        log(5, str::format("TLS %s failed (%d) %s", stage, code, text));
    }
    ERR_clear_error();
    ended = true;
}

void tls_libssl::step_handshake()
{
    int result = SSL_do_handshake(ssl);
    if (result != 1) {
        int code = SSL_get_error(ssl, result);
        // Wanting more input is the normal pause between flights; the next receive resumes the
        // handshake.
        if (code != SSL_ERROR_WANT_READ && code != SSL_ERROR_WANT_WRITE)
            fail(code, "handshake");
        return;
    }
    established = true;
    // A borrowed pointer, not to be freed; null when the peer sent no certificate.
    X509* peer = SSL_get0_peer_certificate(ssl);
    if (server) {
        if (peer) {
            str der = tls_der_of(peer);
            // on_verify lets every client chain through, so this result alone decides between
            // client_domain and rejected.
            if (SSL_get_verify_result(ssl) == X509_V_OK) {
                client_domain = certificate(certificate::c_default, der).name;
                log(9, str::format("Client cert domain %s", client_domain));
            } else {
                rejected = der;
                log(5, str::format("Client certificate for %s not issued by a trusted authority",
                                   certificate(certificate::c_default, der).name));
            }
        }
    } else {
        verified = peer && SSL_get_verify_result(ssl) == X509_V_OK;
        server_domain = certificate(certificate::c_default, tls_der_of(peer)).name;
    }
    log(7, str::format("%s established, %s", SSL_get_version(ssl), SSL_get_cipher_name(ssl)));
}

// Reads until libssl has no complete record left, because one receive may carry several. The
// buffer holds the largest record's plaintext, 16384 bytes, so 20000 bytes take at least two
// rounds. Text read before a close or an error is still returned.
str tls_libssl::read_plaintext()
{
    str plaintext;
    char buffer[16384];
    while (!ended) {
        int n = SSL_read(ssl, buffer, (int)sizeof buffer);
        if (n > 0) {
            plaintext.append(buffer, n);
            continue;
        }
        int code = SSL_get_error(ssl, n);
        if (code == SSL_ERROR_ZERO_RETURN) {
            // The peer's close_notify: nothing more comes.
            ended = true;
            ERR_clear_error();
        } else if (code != SSL_ERROR_WANT_READ && code != SSL_ERROR_WANT_WRITE) {
            fail(code, "read");
        }
        break;
    }
    return plaintext;
}

str tls_libssl::drain_output()
{
    str bytes;
    // out is null until make succeeds.
    if (!out)
        return bytes;
    char buffer[16384];
    for (;;) {
        int n = BIO_read(out, buffer, (int)sizeof buffer);
        if (n <= 0)
            break;
        bytes.append(buffer, n);
    }
    return bytes;
}

// An empty result may mean more bytes are needed or the session has ended; closed tells which.
str tls_libssl::receive(const str& bytes)
{
    if (ended || !ssl)
        return str();
    ERR_clear_error();
    if (!bytes.empty() && BIO_write(in, bytes.data(), bytes.length()) != bytes.length()) {
        fail(SSL_ERROR_SSL, "input");
        return str();
    }
    if (!established)
        step_handshake();
    // No early return after a successful step: the bytes that finish the handshake may be followed
    // by application data, which would otherwise wait for the next receive.
    if (!established)
        return str();
    return read_plaintext();
}

// Text queued during the handshake leaves with the first send after it completes, not from
// receive.
str tls_libssl::send(const str& plaintext)
{
    pending.append(plaintext);
    if (established && !ended && !pending.empty()) {
        ERR_clear_error();
        // Partial writes are not enabled, so a positive result means all of pending was taken.
        int n = SSL_write(ssl, pending.data(), pending.length());
        if (n <= 0)
            fail(SSL_get_error(ssl, n), "write");
        pending = str();
    }
    return drain_output();
}

void tls_libssl::close_notify()
{
    if (!ssl || ended)
        return;
    // Only writes the alert into out, for the next send to collect; the peer's own close_notify is
    // not awaited.
    if (established)
        SSL_shutdown(ssl);
    ERR_clear_error();
    ended = true;
}

str tls_libssl::peer_certificate() const
{
    return ssl ? tls_der_of(SSL_get0_peer_certificate(ssl)) : str();
}

// False when the peer gave no certificate, because an empty DER matches no host.
bool tls_libssl::peer_names_host(const str& host) const
{
    return der_certificate_names_host(peer_certificate(), host);
}
