// libFuzzer target: tunnel packets read from a stream. Input: the bytes of a
// connection buffer. Cutting must agree with the length field, parsing must
// stay inside the packet, and a parsed packet must encode and parse back equal.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_check.h"
#include "net/tunnel_packet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    str buffer(data, (int)size);
    str packet;
    int cut = tunnel_packet_cut(buffer, packet);
    fuzz_check(cut >= -1 && cut <= 1);
    if (cut == 1)
        fuzz_check(packet.length() >= tunnel_header_size && (unsigned)packet.length() == tunnel_packet_length(buffer));
    tunnel_packet p(buffer);
    fuzz_check(p.payload.length() <= buffer.length());
    if ((p.peer.adr.length() == 4 || p.peer.adr.length() == 16) && p.peer.port >= 0 && p.peer.port < 65536 && p.payload.length() < 65536) {
        tunnel_packet back(p.encode());
        fuzz_check(back.payload == p.payload && back.peer == p.peer && back.transport == (p.transport & 0xff));
    }
    return 0;
}
