// email/smtp_tls.h -- the one place where the SMTP client meets the TLS
// session layer: start the client side toward a server, turn received bytes
// into plaintext, turn plaintext into bytes to send. The server must prove
// itself under a trusted "server" authority (or the system's bundle) and for
// the host named.
// Owns:    nothing beyond the session it wraps.
// Lock:    none: a session belongs to the email client thread.
// Runs on: the email client thread.
#pragma once

#include "runtime/str.h"
#include "security/tls_session.h"

struct smtp_tls {
    tls_session session;
};

// Starts the client side toward host (checked against the server's
// certificate) at address (its IP address as text, for tls_old_peers); the
// bytes to send first (the ClientHello).
str smtp_tls_start(smtp_tls& t, const str& host, const str& address, const str& log_prefix);
// The plaintext that the received bytes carried (also when they closed the
// session). False once the session has ended: a handshake or certificate
// check that did not pass, an alert, or the server's close.
bool smtp_tls_receive(smtp_tls& t, const str& bytes, str& out_plaintext);
// The handshake is done and the server has proved itself.
bool smtp_tls_established(const smtp_tls& t);
// Queues plaintext (held until the handshake is done) and returns what is to
// be sent now.
str smtp_tls_send(smtp_tls& t, const str& plaintext);
