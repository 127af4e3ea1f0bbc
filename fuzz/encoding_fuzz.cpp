// libFuzzer target: Base64 and hexadecimal decoding of arbitrary bytes.
// Input: byte 0 picks the groups per line of the re-encoding, the rest is the text.
// Decoding must not fail or grow past its bound, and encoding then decoding any
// bytes must give them back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "runtime/encoding.h"

namespace {

void check(bool ok)
{
    if (!ok)
        abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 65536)
        return 0;
    int groups_per_line = data[0] % 20;
    str text(data + 1, (int)size - 1);

    str decoded = base64_decode(text);
    check(decoded.length() <= text.length() * 3 / 4);
    check(base64_decode(base64_encode(decoded, groups_per_line)) == decoded);
    check(base64_decode(base64_encode(text, groups_per_line)) == text);

    str bytes = from_hex(text);
    check(bytes.length() <= text.length() / 2);
    check(from_hex(to_hex(text, data[0] & 1)) == text);
    if (!bytes.empty())
        check(to_hex(bytes, false).length() == bytes.length() * 2);
    hex_text_to_uint(text);
    bytes_to_uint(text);
    return 0;
}
