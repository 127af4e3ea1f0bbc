// libFuzzer target: SNTP datagrams. The first 8 bytes of the input are the
// wall-clock time in milliseconds, the rest the datagram. A reply comes exactly
// for client requests and is a 48-byte version 3 server reply that carries the
// request's transmit stamp and the time given.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "accounts/sntp_server.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 8)
        return 0;
    uint64_t now_ms = 0;
    memcpy(&now_ms, data, 8);
    str request(data + 8, (int)size - 8);
    static const str local("\x0a\x00\x00\x01", 4);
    str reply = make_sntp_reply(request, now_ms, local);
    fuzz_check(reply.empty() == !sntp_is_client_request(request));
    if (reply.empty())
        return 0;
    fuzz_check(reply.length() == sntp_packet_size);
    const u8* r = reply.bytes();
    fuzz_check(r[0] == 0x1C && r[1] == 2 && r[3] == 0xEE);
    fuzz_check(memcmp(r + 12, local.data(), 4) == 0);
    fuzz_check(memcmp(r + 24, request.bytes() + 40, 8) == 0);
    u8 stamp[8];
    sntp_put_timestamp(now_ms, stamp);
    fuzz_check(memcmp(r + 32, stamp, 8) == 0 && memcmp(r + 40, stamp, 8) == 0);
    return 0;
}
