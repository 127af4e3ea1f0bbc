// security/tls_session.h -- the one TLS session interface of every TLS end
// (HTTPS listener, SIP TLS both ways, the HTTP client's https jobs, SMTP
// STARTTLS): it runs each connection on one of two engines.
// Owns:    per object, the own engine's session (tls, SSL 3.0/TLS 1.0) and
//          a shared handle to a libssl session (tls_libssl, TLS 1.2/1.3).
// Lock:    none; a session belongs to the thread that serves its connection.
// Runs on: the web connection threads, the SIP connection threads and the SIP
//          thread, the HTTP client thread, the SMTP client.
//
// Server side the engine is chosen from the ClientHello: a client offering
// TLS 1.2 or later gets libssl, one offering only SSL 3.0 to TLS 1.1 the own
// engine, unless its hello carries the fallback signal of a client that knows
// a newer version: that is answered with the inappropriate_fallback alert
// and the session ends. Client side libssl speaks first; the own engine only to a
// destination the setting tls_old_peers names (host name or address).
//
// Neither engine touches a socket. A client on an open socket, e.g. after
// STARTTLS:
//     tls_session s;
//     s.set_server_name("mail.example.com");     // SNI and the name checked
//     s.set_log_prefix("SMTP 192.0.2.1:25");
//     s.start_client("192.0.2.1");
//     write(s.send(str()));                      // the ClientHello
//     loop: plain = s.receive(read()); write(s.send(str()));
//           s.closed() -> give up (the session logged why);
//           s.handshake_done() -> write(s.send(request)) ...
// Plaintext given to send before the handshake is done waits inside.
// A copy shares the libssl session (connection records are copied in maps).
#pragma once

#include <memory>

#include "runtime/str.h"
#include "security/tls.h"
#include "security/tls_libssl.h"

class tls_session {
public:
    enum { engine_none = 0, engine_own = 1, engine_libssl = 2 };

    void set_log_prefix(const str& name);
    void set_server_name(const str& name);
    void set_check_name(bool on);
    void set_session_cache(bool on);
    void set_request_client_certificate(bool on);

    // Client: picks the engine for the server name and the peer's address
    // and makes the ClientHello (collect it with send).
    void start_client(const str& peer_address = str());

    // Queues plaintext (sent once the handshake is done); returns and empties
    // the bytes for the socket.
    str send(const str& plaintext);
    // The application data of the bytes received.
    str receive(const str& bytes);
    // A close_notify (collect it with send); the session ends.
    void close_notify();

    bool closed() const;
    bool is_server() const { return server; }
    bool handshake_done() const;
    int engine() const { return chosen; }
    // See tls::take_rejected_certificate: the refused peer certificate, once.
    str take_rejected_certificate(str& out_kind);
    str client_certificate_domain() const;
    str server_certificate_domain() const;
    // Client: the server's chain verified under a trusted authority.
    bool server_certificate_verified() const;
    // The peer's certificate names the host.
    bool peer_names_host(const str& host) const;
    // The own engine's session, before and after it is chosen (its tests
    // set what a handshake would have given).
    tls& own_session() { return own; }

private:
    tls own;
    std::shared_ptr<tls_libssl> current;
    str hello;                  // server: bytes before the engine is chosen
    str waiting;                // plaintext before the engine is chosen
    str prefix;                 // "name: " for the log lines
    str server_name;
    bool check_name = true;
    bool request_client_certificate = false;
    bool server = true;
    int chosen = engine_none;

    void choose_server_engine();
};

// True when the setting tls_old_peers names the host or the address
// (entries separated by blanks, commas or semicolons, without case).
bool tls_old_peer(const str& host, const str& address);
