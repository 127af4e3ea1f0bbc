// libFuzzer target: the framing rules of a web request's head against the
// stream framer that cuts the request. Input: byte 0 picks the message
// limit, the rest is the stream. Whenever the rules accept a head, the framer
// must cut the request exactly where the accepted Content-Length says (or at
// the head's end without one), so no byte of a body can become a request and
// no request can swallow the next; every call ends.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_check.h"
#include "net/stream_framing.h"
#include "web/http_framing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 65536)
        return 0;
    int limit = 64 + data[0] * 64;
    str stream(data + 1, (int)size - 1);
    int end = find_end_of_headers(stream);
    if (end == 0)
        return 0;
    int from = skip_blanks(stream);
    long long length = -2;
    if (!http_framing_acceptable(stream.substr(from, end - from), length))
        return 0;
    fuzz_check(length >= -1);
    str message;
    int r = cut_complete_message(stream, true, limit, message);
    long long expected = (long long)end - from + (length < 0 ? 0 : length);
    if (r == frame_complete) {
        fuzz_check(message.length() == expected);
        fuzz_check(find_end_of_headers(message) == end - from);
    } else if (r == frame_incomplete) {
        fuzz_check(expected > stream.length() - from);
    } else {
        fuzz_check(expected > limit);
    }
    return 0;
}
