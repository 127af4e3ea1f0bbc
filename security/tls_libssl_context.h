// security/tls_libssl_context.h -- the shared parts of the libssl sessions
// (see security/tls_libssl.h): contexts, served certificates, trust stores.
// Owns:    nothing beyond what tls_libssl_context.cpp says.
// Lock:    its own mutex, inside the calls.
// Runs on: every thread that runs a TLS session.
#pragma once

#include <openssl/ssl.h>

#include "runtime/str.h"
#include "security/certificate.h"

// The contexts of all server and all client sessions (TLS 1.2 and up).
SSL_CTX* tls_server_context();
SSL_CTX* tls_client_context();
// Makes the session serve the certificate chain and its key; false when
// they do not parse.
bool tls_use_domain_certificate(SSL* ssl, const certificate& cert);
// Verification of the peer: a server checks client certificates under the
// "client" rows (and never requires one), a client the server's chain under
// the "server" rows plus the system's bundle.
void tls_set_verification(SSL* ssl, bool server_side);
// DER of a certificate; empty for none.
str tls_der_of(X509* x);
