// libFuzzer target: multipart form bodies. Input: byte 0 gives the
// boundary's length (1 to 70), then the boundary, then the body. The split
// must end, keep every value inside the body, refuse a body without its end
// marker, and give back byte for byte the file parts of a body built from
// its own fields.
#include <cstddef>
#include <cstdint>
#include <map>

#include "fuzz/fuzz_check.h"
#include "webadmin/multipart_form.h"

namespace {

// A body of file parts, one a field, as a browser sends an upload.
str build_body(const std::map<str, str>& fields, const str& boundary)
{
    str body;
    for (const auto& f : fields)
        body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + f.first +
                "\"; filename=\"f\"\r\nContent-Type: application/octet-stream\r\n\r\n" + f.second + "\r\n";
    return body + "--" + boundary + "--\r\n";
}

// Plain letters and digits (and, with marks, '-', '_' and '.'): a name the
// builder can write and the parser read back, a boundary as browsers make them.
bool plain_text(const str& text, bool marks)
{
    if (text.empty())
        return false;
    for (int i = 0; i < text.length(); i++) {
        int c = text.at(i);
        bool mark = marks && (c == '-' || c == '_' || c == '.');
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || mark))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > 65536)
        return 0;
    int boundary_length = 1 + data[0] % 70;
    if ((size_t)boundary_length + 1 > size)
        return 0;
    str boundary(data + 1, boundary_length);
    str body(data + 1 + boundary_length, (int)size - 1 - boundary_length);
    std::map<str, str> fields;
    bool split = split_multipart_body(body, boundary, fields);
    if (!split) {
        fuzz_check(fields.empty());
        return 0;
    }
    fuzz_check(body.find("\r\n--" + boundary + "--") >= 0);
    for (const auto& f : fields)
        fuzz_check(f.second.length() <= body.length());

    // Fields whose bytes cannot hold the separator come back as they went.
    if (!plain_text(boundary, true))
        return 0;
    std::map<str, str> kept;
    for (const auto& f : fields)
        if (plain_text(f.first, false) && f.second.find(str("--")) < 0)
            kept[f.first] = f.second;
    if (kept.empty())
        return 0;
    std::map<str, str> again;
    fuzz_check(split_multipart_body(build_body(kept, boundary), boundary, again));
    fuzz_check(again == kept);
    return 0;
}
