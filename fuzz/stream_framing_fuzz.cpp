// libFuzzer target: stream framing over arbitrary bytes in arbitrary chunks.
// Input: byte 0 picks the message limit, byte 1 seeds the chunk sizes, the rest
// is the stream. Framing must not depend on how the stream was cut: the
// messages and the final state equal those of the whole stream at once. The
// buffer never holds more than the limit and one chunk, every message is a
// complete head (and body) inside the limit, and every loop ends.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "net/stream_framing.h"

namespace {

void check(bool ok)
{
    if (!ok)
        abort();
}

const int max_chunk = 64;

struct framed {
    std::vector<std::string> messages;
    int last = frame_incomplete;
};

void drain(message_framer& f, framed& out)
{
    str m;
    int rounds = 0;
    while ((out.last = message_framer_next(f, m)) == frame_complete) {
        check(!m.empty() && m.length() <= f.limit);
        check(find_end_of_headers(m) > 0);
        check(skip_blanks(m) == 0);
        out.messages.emplace_back(m.data(), (size_t)m.length());
        check(++rounds <= 100000);
    }
    check(m.empty());
    check(f.buffer.length() <= f.limit || out.last == frame_bad);
}

framed frame_chunked(const str& stream, int limit, bool require_length, uint32_t seed)
{
    message_framer f(limit, require_length);
    framed out;
    for (int at = 0; at < stream.length() && out.last != frame_bad;) {
        seed = seed * 1103515245u + 12345u;
        int n = 1 + (int)((seed >> 16) % max_chunk);
        if (n > stream.length() - at)
            n = stream.length() - at;
        message_framer_push(f, stream.substr(at, n));
        at += n;
        check(f.buffer.length() <= limit + max_chunk || f.failed);
        drain(f, out);
    }
    if (out.last == frame_bad)
        check(f.failed && f.buffer.empty());
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > 65536)
        return 0;
    int limit = 64 + data[0] * 16;
    uint32_t seed = data[1];
    str stream(data + 2, (int)size - 2);

    framed chunked = frame_chunked(stream, limit, true, seed);
    message_framer whole(limit, true);
    message_framer_push(whole, stream);
    framed at_once;
    drain(whole, at_once);
    check(chunked.messages == at_once.messages);
    check(chunked.last == at_once.last);

    // Without a required length the cut depends on the chunks; it must still be safe.
    frame_chunked(stream, limit, false, seed);
    str head = get_message_head(stream);
    str body = get_message_body(stream);
    check(head.empty() || skip_blanks(stream) + head.length() + body.length() == stream.length());
    str message = cut_complete_message(stream, false);
    check(message.length() <= stream.length());
    return 0;
}
