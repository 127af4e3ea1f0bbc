// security/tls_handshake_standin.cpp -- stand-in for the handshake messages
// other than Finished (hellos, certificates, key exchange). Until the
// handshake is built, every such message is logged and ignored, so a session
// never reaches its keys through the wire; tests set the keys directly.
// Owns:    nothing.  Lock: none.  Runs on: the session's thread.
#include "runtime/log.h"
#include "security/tls.h"

void tls::process_handshake_message(int type, const str& body)
{
    (void)body;
    if (log_enabled(13, 6))
        log(6, str::format("Ignoring handshake type %d", type));
}
