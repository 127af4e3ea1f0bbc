// libFuzzer target: lines, fields and header blocks of str over arbitrary bytes.
// Input: byte 0 is the separator, byte 1 holds the name length (low 3 bits) and
// the folding switch (bit 3), then the name, then the text to take apart.
// Every slice must stay inside the text, offsets between start and end, the
// get_line loop must end, and set_header must keep its size bound.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "runtime/str.h"

namespace {

void check(bool ok)
{
    if (!ok)
        abort();
}

void check_slice(const str& result, const str& text)
{
    check(result.length() >= 0 && result.length() <= text.length());
    if (!result.empty()) {
        check(result.block == text.block);
        check(result.start >= text.start && result.end <= text.end);
    }
}

void check_offset(int offset, const str& text)
{
    check(offset >= text.start && offset <= text.end);
}

void drive_fields(const str& text, char sep, const str& set)
{
    for (int i = -1; i < 4; i++) {
        check_slice(text.field(i, sep), text);
        check_slice(text.field(i, set), text);
        str rest = text.fields_from(i, sep);
        check_slice(rest, text);
        check(rest.empty() || rest.end == text.end);
        check_slice(text.fields_from(i, set), text);
    }
}

void drive_lines(const str& text, bool folding)
{
    for (int i = -1; i < 4; i++) {
        check_offset(text.line_end_offset(i, folding), text);
        check_offset(text.line_text_end(i, folding), text);
        check_slice(text.line(i), text);
    }
    str rest = text;
    int rounds = 0;
    while (!rest.empty()) {
        int before = rest.length();
        check_slice(rest.get_line(), text);
        check_slice(rest, text);
        check(rest.length() < before);
        check(++rounds <= text.length());
    }
}

void drive_headers(const str& text, const str& name, char sep)
{
    str short_name = name.left(1);
    str line = text.header_line(name, short_name, sep, str::lws);
    check_slice(line, text);
    str value = text.header_value(name, short_name, sep, str::lws);
    check_slice(value, text);
    if (!value.empty())     // the value lies inside the line it was found on
        check(!line.empty() && value.start >= line.start && value.end <= line.end);
    check_slice(text.header_value(name, sep, str::lws), text);
    str value_text("v");
    str out = text.set_header(name, str::null, value_text, sep, str::space);
    // At most the text, a CR LF ahead of an appended line, and the new line itself.
    check(out.length() <= text.length() + 2 + name.length() + 1 + 1 + 1 + 2);
    check(out.length() >= 1 + 1 + 1 + 2);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > 65536)
        return 0;
    char sep = (char)data[0];
    int name_length = data[1] & 7;
    bool folding = (data[1] & 8) != 0;
    if ((size_t)(2 + name_length) > size)
        return 0;
    str name(data + 2, name_length);
    str text(data + 2 + name_length, (int)size - 2 - name_length);
    str set = name.empty() ? str::lws : name;
    drive_fields(text, sep, set);
    drive_lines(text, folding);
    drive_headers(text, name, sep);
    return 0;
}
