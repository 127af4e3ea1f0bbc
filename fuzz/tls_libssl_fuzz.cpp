// libFuzzer target: the session interface's libssl path (tls_session over
// tls_libssl) fed arbitrary peer bytes. A server session picks its engine
// from the hello bytes, so hellos offering TLS 1.2 or 1.3 reach libssl
// through the memory BIOs; a client session speaks libssl from its first
// byte.
// Byte 0: bit 0 client instead of server, bit 1 the server asks for a
// client certificate, bit 2 a close_notify after the input (libssl only).
// Byte 1: the chunk size. Nothing may crash or hang; no application data
// comes out before the handshake is done, none after a libssl session closed;
// what a session writes per chunk stays bounded.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_check.h"
#include "security/certificate.h"
#include "security/installation_certificate.h"
#include "security/tls_session.h"

namespace {

// libssl serves a certificate made for the run, as a daemon does when it has
// no certs/default.pem of its own.
bool serve_made_certificate()
{
    install_default_certificate();
    replace_builtin_default_certificate();
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool serving = serve_made_certificate();
    if (!serving || size < 2)
        return 0;
    const int flags = data[0], chunk = 1 + data[1];
    const str input(data + 2, (int)size - 2);
    tls_session session;
    session.set_log_prefix("fuzz");
    session.set_request_client_certificate((flags & 2) != 0);
    if (flags & 1) {
        session.set_server_name("pbx.example.org");
        session.start_client("192.0.2.1");
        fuzz_check(session.engine() == tls_session::engine_libssl);
    }
    str hello = session.send(str());
    fuzz_check(hello.length() <= 65536);
    for (int at = 0; at < input.length(); at += chunk) {
        bool was_closed = session.closed();
        str got = session.receive(input.substr(at, chunk));
        fuzz_check(got.empty() || session.handshake_done());
        // A closed libssl session takes nothing more.
        fuzz_check(got.empty() || !was_closed || session.engine() != tls_session::engine_libssl);
        str out = session.send(str());
        fuzz_check(out.length() <= 4 * 65536);
    }
    if ((flags & 4) && session.engine() == tls_session::engine_libssl) {
        session.close_notify();
        session.send(str());
        fuzz_check(session.closed());
        fuzz_check(session.receive(str("\x17\x03\x03\x00\x01x", 6)).empty());
    }
    return 0;
}
