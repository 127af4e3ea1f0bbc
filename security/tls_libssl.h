// security/tls_libssl.h -- one TLS 1.2/1.3 session run by OpenSSL's libssl
// over memory BIOs: the engine tls_session uses for every peer that speaks
// TLS 1.2 or later.
// Owns:    per object, its SSL and the two memory BIOs; process-wide the two
//          SSL_CTX (server, client), the parsed domain certificates and the
//          trust stores (security/tls_libssl_context.cpp).
// Lock:    none per object: a session belongs to the thread that serves its
//          connection. The shared contexts and caches have their own mutex.
// Runs on: the web connection threads, the SIP connection threads and the SIP
//          thread, the HTTP client thread.
//
// Like the own engine it never touches a socket: received bytes go in through
// receive, the bytes to write come out of send. Plaintext handed to send
// before the handshake is done waits until it is.
//
// Certificates: a server serves the domain certificate its client names
// (SNI), else the default, the same entries the own engine serves. A client
// verifies the server's chain under the "server" rows of the certificate
// store plus the system's bundle, and, with check_name on, its name. A server
// asks for a client certificate when told to and there are client
// authorities; a chain under a "client" row gives client_domain, any other is
// kept for the user to report and the session goes on without a name.
// Secrets never reach a log line.
#pragma once

#include <memory>

#include "runtime/str.h"

typedef struct ssl_st SSL;
typedef struct bio_st BIO;

class tls_libssl {
public:
    tls_libssl() = default;
    ~tls_libssl();
    tls_libssl(const tls_libssl&) = delete;
    tls_libssl& operator=(const tls_libssl&) = delete;

    // Server: waits for the ClientHello. request_client_certificate asks for
    // a certificate when there are client authorities.
    bool start_server(bool request_client_certificate, const str& log_prefix);
    // Client: the ClientHello is made at once (collect it with send). The
    // server name goes into SNI (not for an address) and, with check_name,
    // must be named by the server's certificate.
    bool start_client(const str& server_name, bool check_name, const str& log_prefix);

    str receive(const str& bytes);
    str send(const str& plaintext);
    // Sends a close_notify; the session takes nothing more.
    void close_notify();

    bool closed() const { return ended; }
    bool handshake_done() const { return established; }
    bool is_server() const { return server; }
    // Client: the server's chain verified (and its name, when checked).
    bool server_verified() const { return established && !server && verified; }
    // The peer certificate (DER, first of the chain); empty when none.
    str peer_certificate() const;
    // True when the peer's certificate names the host (dNSName, address or,
    // without subjectAltName, the common name).
    bool peer_names_host(const str& host) const;

    str client_domain;          // server: the verified client certificate's common name
    str server_domain;          // client: the server certificate's common name
    str rejected;               // DER of a refused peer certificate, until taken
    str server_name;            // client: the name asked for; server: the SNI name served

    // Called by the verification callback (security/tls_libssl_context.cpp).
    int on_verify(int preverify_ok, void* store_context);

private:
    SSL* ssl = nullptr;
    BIO* in = nullptr;          // received bytes, read by libssl
    BIO* out = nullptr;         // bytes libssl wrote, for the socket
    str log_prefix;
    str pending;                // plaintext waiting for the handshake
    bool server = true;
    bool established = false;
    bool ended = false;
    bool verified = false;
    bool check_name = true;
    bool name_failed = false;

    bool make(bool as_server);
    void step_handshake();
    str read_plaintext();
    str drain_output();
    // Ends the session after an error of libssl: the reason goes to the log.
    void fail(int code, const char* stage);
    void log(int level, const str& text) const;
};

// The raw ClientHello bytes received so far (at least the record header and
// the start of the hello): 1 when the client offers TLS 1.2 or later, 0 when
// it offers only SSL 3.0 to TLS 1.1 or sends something else, -1 when more
// bytes are needed to tell.
int client_hello_wants_current_tls(const str& bytes);

// The raw ClientHello bytes received so far: 1 when its cipher suites carry
// TLS_FALLBACK_SCSV (a client that retries with a lower version than it
// knows), 0 when they do not or it is no TLS handshake record, -1 when more
// bytes are needed to tell.
int client_hello_signals_fallback(const str& bytes);

// The subjectAltName entries and common name a host check accepts, for the
// certificate (DER): true when they cover host (a name or an address).
bool der_certificate_names_host(const str& der, const str& host);
