// email/smtp_tls.cpp -- the SMTP client's TLS step (see the header).
#include "email/smtp_tls.h"

str smtp_tls_start(smtp_tls& t, const str& host, const str& address, const str& log_prefix)
{
    t.session = tls_session();
    t.session.set_log_prefix(log_prefix);
    t.session.set_server_name(host);
    t.session.set_check_name(true);
    t.session.start_client(address);
    return t.session.send(str());
}

bool smtp_tls_receive(smtp_tls& t, const str& bytes, str& out_plaintext)
{
    out_plaintext = t.session.receive(bytes);
    // A handshake that finished without a verified server certificate never
    // carries anything.
    if (t.session.handshake_done() && !t.session.server_certificate_verified()) {
        out_plaintext = str();
        return false;
    }
    // What came before a close (the 221 to QUIT with the server's
    // close_notify) still counts.
    return !t.session.closed();
}

str smtp_tls_send(smtp_tls& t, const str& plaintext)
{
    return t.session.send(plaintext);
}

bool smtp_tls_established(const smtp_tls& t)
{
    return t.session.handshake_done() && t.session.server_certificate_verified() && !t.session.closed();
}
