// libFuzzer target: the handshake of a server session (and of a client that
// has sent its ClientHello) fed arbitrary peer bytes.
// Byte 0: bit 0 client instead of server, bit 1 session cache on, bit 2 the
// rest is raw records instead of handshake messages wrapped into records.
// Byte 1: the chunk size. Nothing may crash or hang; buffers stay bounded;
// no application data comes out before a verified Finished.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_check.h"
#include "runtime/encoding.h"
#include "security/certificate.h"
#include "security/tls.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool ready = false;
    if (!ready) {
        install_default_certificate();
        ready = true;
    }
    if (size < 2)
        return 0;
    int flags = data[0];
    int chunk = 1 + data[1];
    str input(data + 2, (int)size - 2);
    if (!(flags & 4)) {
        // Handshake records around the input, so the message parsers see it.
        str records;
        for (int at = 0; at < input.length(); at += 16384) {
            str part = input.substr(at, 16384);
            records.append(str((u8)22, (u8)3, (u8)1)).append(uint_to_bytes(part.length(), 2)).append(part);
        }
        input = records;
    }
    tls session;
    session.set_session_cache((flags & 2) != 0);
    if (flags & 1)
        session.start_client();
    session.send(str());
    for (int at = 0; at < input.length(); at += chunk) {
        str got = session.receive(input.substr(at, chunk));
        fuzz_check(got.empty() || session.handshake_finished);
        str out = session.send(str());
        fuzz_check(out.length() <= 4 * 65536 + 65536);
        fuzz_check(session.handshake_buffer.length() <= 4 + tls_max_handshake_message + 65535);
        fuzz_check(session.handshake_messages.length() <= tls_max_handshake_transcript + 65536);
    }
    return 0;
}
