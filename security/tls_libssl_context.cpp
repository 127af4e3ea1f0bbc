// security/tls_libssl_context.cpp -- what the libssl sessions share: the
// server and client SSL_CTX, the domain certificates parsed for libssl, the
// trust stores built from the certificate store, and the callbacks that
// reach a session from libssl.
// Owns:    the two contexts (made once, on first use), served_certificates,
//          the two trust stores.
// Lock:    context_mutex guards served_certificates and the trust stores;
//          the contexts are safe for libssl's own use from any thread.
// Runs on: every thread that runs a TLS session.
#include <arpa/inet.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <map>
#include <string>

#include "runtime/mutex.h"
#include "security/certificate.h"
#include "security/tls_libssl.h"
#include "security/tls_libssl_context.h"

namespace {

mutex context_mutex;

// A domain certificate in libssl's form, kept while its DER is unchanged.
struct served_certificate {
    X509* leaf = nullptr;
    STACK_OF(X509)* chain = nullptr;
    EVP_PKEY* key = nullptr;
};
// First DER + key DER -> parsed. Never destroyed: a connection thread may
// still serve a certificate while the process exits.
std::map<str, served_certificate>& served_certificates = *new std::map<str, served_certificate>();
const size_t served_certificates_limit = 256;

struct trust_store {
    int generation = -1;
    X509_STORE* store = nullptr;
};
trust_store server_authorities;     // "server" rows plus the system's bundle
trust_store client_authorities;     // "client" rows

X509* parse_x509(const str& der)
{
    const unsigned char* p = der.bytes();
    return d2i_X509(nullptr, &p, der.length());
}

void free_served(served_certificate& served)
{
    X509_free(served.leaf);
    sk_X509_pop_free(served.chain, X509_free);
    EVP_PKEY_free(served.key);
}

bool parse_served(const certificate& cert, served_certificate& out)
{
    if (cert.chain.empty() || cert.private_key.empty())
        return false;
    out.chain = sk_X509_new_null();
    for (const str& der : cert.chain) {
        X509* x = parse_x509(der);
        if (!x)
            break;
        if (!out.leaf)
            out.leaf = x;
        else
            sk_X509_push(out.chain, x);
    }
    const unsigned char* p = cert.private_key.bytes();
    out.key = d2i_PrivateKey(EVP_PKEY_RSA, nullptr, &p, cert.private_key.length());
    if (out.leaf && out.key)
        return true;
    free_served(out);
    out = served_certificate();
    return false;
}

void add_chains(X509_STORE* store, const str& kind)
{
    for (const std::list<str>& chain : certificate_chains_of_kind(kind)) {
        for (const str& der : chain) {
            X509* x = parse_x509(der);
            if (!x)
                continue;
            X509_STORE_add_cert(store, x);
            X509_free(x);
        }
    }
}

// The kind's store, rebuilt when the certificate store changed; context_mutex held.
X509_STORE* current_store(trust_store& slot, const str& kind, bool with_system_bundle)
{
    int generation = certificate_store_generation();
    if (slot.store && slot.generation == generation)
        return slot.store;
    X509_STORE* store = X509_STORE_new();
    if (with_system_bundle)
        X509_STORE_set_default_paths(store);
    add_chains(store, kind);
    // A row trusts what it holds: an intermediate, or the peer's own
    // certificate, is an anchor as an authority is.
    X509_STORE_set_flags(store, X509_V_FLAG_PARTIAL_CHAIN);
    ERR_clear_error();
    X509_STORE_free(slot.store);
    slot.store = store;
    slot.generation = generation;
    return store;
}

// The name of the server_name extension's first host_name entry; empty when
// there is none or it is malformed.
str hello_server_name(SSL* ssl)
{
    const unsigned char* p = nullptr;
    size_t length = 0;
    if (!SSL_client_hello_get0_ext(ssl, TLSEXT_TYPE_server_name, &p, &length) || length < 5)
        return str();
    size_t list = ((size_t)p[0] << 8) | p[1];
    if (list + 2 > length || p[2] != 0)
        return str();
    size_t name = ((size_t)p[3] << 8) | p[4];
    if (name + 5 > list + 2 || name == 0 || name > 255)
        return str();
    return str(p + 5, (int)name);
}

int on_client_hello(SSL* ssl, int* alert, void*)
{
    tls_libssl* session = (tls_libssl*)SSL_get_app_data(ssl);
    str name = hello_server_name(ssl);
    if (!name.empty() && !has_certificate(certificate::c_domain, name))
        name = str();
    if (session)
        session->server_name = name;
    if (!tls_use_domain_certificate(ssl, get_certificate(certificate::c_domain, name))) {
        *alert = SSL_AD_INTERNAL_ERROR;
        return SSL_CLIENT_HELLO_ERROR;
    }
    return SSL_CLIENT_HELLO_SUCCESS;
}

int on_verify(int preverify_ok, X509_STORE_CTX* context)
{
    SSL* ssl = (SSL*)X509_STORE_CTX_get_ex_data(context, SSL_get_ex_data_X509_STORE_CTX_idx());
    tls_libssl* session = ssl ? (tls_libssl*)SSL_get_app_data(ssl) : nullptr;
    if (!session)
        return 0;
    return session->on_verify(preverify_ok, context);
}

SSL_CTX* make_context(bool server)
{
    SSL_CTX* ctx = SSL_CTX_new(server ? TLS_server_method() : TLS_client_method());
    if (!ctx)
        return nullptr;
    SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
    SSL_CTX_set_options(ctx, SSL_OP_NO_RENEGOTIATION);
    if (server) {
        // TLS 1.2 clients get forward secrecy only: ECDHE with an AEAD
        // cipher. Clients that know nothing newer than TLS 1.0 never come
        // here (they get the own engine); TLS 1.3 suites are not touched.
        SSL_CTX_set_cipher_list(ctx, "ECDHE+AESGCM:ECDHE+CHACHA20");
        SSL_CTX_set_options(ctx, SSL_OP_CIPHER_SERVER_PREFERENCE);
        SSL_CTX_set_client_hello_cb(ctx, on_client_hello, nullptr);
        static const unsigned char context_id[] = "pbx";
        SSL_CTX_set_session_id_context(ctx, context_id, sizeof context_id - 1);
    } else {
        SSL_CTX_set_session_cache_mode(ctx, SSL_SESS_CACHE_OFF);
    }
    return ctx;
}

} // namespace

SSL_CTX* tls_server_context()
{
    static SSL_CTX* ctx = make_context(true);
    return ctx;
}

SSL_CTX* tls_client_context()
{
    static SSL_CTX* ctx = make_context(false);
    return ctx;
}

bool tls_use_domain_certificate(SSL* ssl, const certificate& cert)
{
    if (cert.chain.empty())
        return false;
    str key = cert.chain.front() + cert.private_key;
    context_mutex.lock();
    auto found = served_certificates.find(key);
    if (found == served_certificates.end()) {
        served_certificate parsed;
        if (!parse_served(cert, parsed)) {
            context_mutex.unlock();
            ERR_clear_error();
            return false;
        }
        if (served_certificates.size() >= served_certificates_limit) {
            for (auto& entry : served_certificates)
                free_served(entry.second);
            served_certificates.clear();
        }
        found = served_certificates.emplace(key, parsed).first;
    }
    // libssl takes its own references: the entry may go later.
    bool ok = SSL_use_cert_and_key(ssl, found->second.leaf, found->second.key, found->second.chain, 1) == 1;
    context_mutex.unlock();
    if (!ok)
        ERR_clear_error();
    return ok;
}

void tls_set_verification(SSL* ssl, bool server_side)
{
    context_mutex.lock();
    X509_STORE* store = server_side ? current_store(client_authorities, certificate::c_client, false)
                                    : current_store(server_authorities, certificate::c_server, true);
    SSL_set1_verify_cert_store(ssl, store);
    context_mutex.unlock();
    SSL_set_verify(ssl, server_side ? SSL_VERIFY_PEER | SSL_VERIFY_CLIENT_ONCE : SSL_VERIFY_PEER, on_verify);
}

str tls_der_of(X509* x)
{
    if (!x)
        return str();
    int length = i2d_X509(x, nullptr);
    if (length <= 0)
        return str();
    std::string buffer((size_t)length, '\0');
    unsigned char* p = (unsigned char*)&buffer[0];
    i2d_X509(x, &p);
    return str(buffer.data(), length);
}

bool der_certificate_names_host(const str& der, const str& host)
{
    if (der.empty() || host.empty())
        return false;
    X509* x = parse_x509(der);
    if (!x)
        return false;
    std::string name(host.data(), (size_t)host.length());
    unsigned char address[16];
    bool is_address = inet_pton(AF_INET, name.c_str(), address) == 1 || inet_pton(AF_INET6, name.c_str(), address) == 1;
    // An address counts as an iPAddress entry, and, as the own engine has it,
    // as a dNSName or common name written as text.
    bool named = (is_address && X509_check_ip_asc(x, name.c_str(), 0) == 1) ||
                 X509_check_host(x, name.data(), name.size(), 0, nullptr) == 1;
    X509_free(x);
    ERR_clear_error();
    return named;
}
