// libFuzzer target: the CSTA requests of a web connection, framed (an
// 8-byte header with the frame's length and an invoke id before each XML
// document) or bare XML, read in arbitrary pieces.
// Input: byte 0 seeds the piece sizes, the rest is the stream.
// Every call ends; each request handed on has a name without a namespace
// prefix and an 8-byte header; the unconsumed input never grows past the
// connection's limit (the connection is closed instead); and the requests
// handed on do not depend on the pieces (up to an early close).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_sequences.h"
#include "web/http_request.h"
#include "web/web_hooks.h"

namespace {

const int max_piece = 300;
// Small, so that the fuzzer reaches it.
const int input_limit = 4096;

std::vector<std::string> handed_on;

std::string text_of(const str& s)
{
    return std::string(s.data(), (size_t)s.length());
}

str on_request(http_request&, const str& name, const str& header, const str& content)
{
    fuzz_check(!name.empty() && name.find(str(":")) < 0);
    fuzz_check(header.length() == 8);
    handed_on.push_back(text_of(name) + "|" + text_of(header) + "|" + text_of(content));
    return str();
}

str on_unsupported(const str& header, const str& content)
{
    fuzz_check(header.length() == 8);
    handed_on.push_back("?|" + text_of(header) + "|" + text_of(content));
    return str();
}

struct run {
    std::vector<std::string> requests;
    bool closed = false;
};

run feed(http_request& request, const str& stream, uint32_t seed, bool whole)
{
    handed_on.clear();
    request.input.clear();
    request.mode = connection_csta;
    request.close_after_sending = false;
    request.size_limit = input_limit;
    for (int at = 0; at < stream.length() && !request.close_after_sending;) {
        seed = seed * 1103515245u + 12345u;
        int n = whole ? stream.length() : 1 + (int)((seed >> 16) % max_piece);
        if (n > stream.length() - at)
            n = stream.length() - at;
        request.on_input(stream.substr(at, n));
        at += n;
        // A bare document waits up to the limit, a frame up to its length.
        const str& left = request.input;
        fuzz_check(left.length() <= (!left.empty() && left.at(0) == '<' ? input_limit : 65535));
    }
    return run{handed_on, request.close_after_sending};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // No listener: the request's connection has no socket, and the hooks
    // answer nothing, so nothing is sent.
    static tcp_listener none;
    static http_request request(none);
    if (size < 1 || size > 100000)
        return 0;
    web_hooks.csta_request = on_request;
    web_hooks.csta_error_reply = on_unsupported;
    str stream(data + 1, (int)size - 1);
    run pieces = feed(request, stream, data[0], false);
    run whole = feed(request, stream, 0, true);
    // A connection closed for its size or a bad frame ends early: what it
    // handed on is a prefix of the other run's.
    if (!pieces.closed && !whole.closed)
        fuzz_check(pieces.requests == whole.requests);
    else
        fuzz_check(fuzz_is_prefix(pieces.requests, whole.requests) || fuzz_is_prefix(whole.requests, pieces.requests));
    return 0;
}
