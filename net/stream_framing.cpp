// net/stream_framing.cpp -- header-block ends and Content-Length bodies.
#include "net/stream_framing.h"

namespace {

const str c_content_length("Content-Length");
const str c_content_length_short("l");

bool is_blank(int c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == 0;
}

enum length_kind { length_absent, length_ok, length_bad };

// The Content-Length of a header block; values above limit count as bad, so an
// overlong digit run never wraps into a small or negative number.
length_kind content_length(const str& head, int limit, int& out_length)
{
    out_length = 0;
    if (head.header_line(c_content_length, c_content_length_short, ':', str::lws).empty())
        return length_absent;
    str value = head.header_value(c_content_length, c_content_length_short, ':', str::lws);
    if (value.empty())
        return length_bad;
    const char* p = value.data();
    long long n = 0;
    for (int i = 0; i < value.length(); i++) {
        if (p[i] < '0' || p[i] > '9')
            return length_bad;
        n = n * 10 + (p[i] - '0');
        if (n > limit)
            return length_bad;
    }
    out_length = (int)n;
    return length_ok;
}

} // namespace

int skip_blanks(const str& text)
{
    const char* p = text.data();
    int i = 0;
    while (i < text.length() && is_blank((u8)p[i]))
        i++;
    return i;
}

int find_end_of_headers(const str& text)
{
    const char* p = text.data();
    int n = text.length();
    for (int i = skip_blanks(text); i + 1 < n; i++) {
        if (p[i] == '\r' && i + 3 < n && p[i + 1] == '\n' && p[i + 2] == '\r' && p[i + 3] == '\n')
            return i + 4;
        if ((p[i] == '\r' && p[i + 1] == '\r') || (p[i] == '\n' && p[i + 1] == '\n'))
            return i + 2;
    }
    return 0;
}

str get_message_head(const str& text)
{
    int end = find_end_of_headers(text);
    if (end == 0)
        return str::null;
    int from = skip_blanks(text);
    return text.substr(from, end - from);
}

str get_message_body(const str& text)
{
    int end = find_end_of_headers(text);
    return end == 0 ? str::null : text.substr(end);
}

str cut_complete_message(const str& buffer, bool require_length)
{
    str message;
    int r = cut_complete_message(buffer, require_length, 0x7FFFFFFF, message);
    return r == frame_complete ? message : str::null;
}

int cut_complete_message(const str& buffer, bool require_length, int limit, str& out_message)
{
    out_message = str::null;
    str rest = buffer.substr(skip_blanks(buffer));
    int end = find_end_of_headers(rest);
    if (end == 0)
        return rest.length() > limit ? frame_bad : frame_incomplete;
    int body = 0;
    length_kind kind = content_length(rest.left(end), limit, body);
    if (kind == length_bad)
        return frame_bad;
    long long total = (long long)end + body;
    if (kind == length_absent && !require_length)
        total = rest.length();
    if (total > limit)
        return frame_bad;
    if (rest.length() < total)
        return frame_incomplete;
    out_message = rest.left((int)total);
    return frame_complete;
}

void message_framer_push(message_framer& f, const str& bytes)
{
    if (!f.failed)
        f.buffer.append(bytes);
}

int message_framer_next(message_framer& f, str& out_message)
{
    out_message = str::null;
    if (f.failed)
        return frame_bad;
    int blanks = skip_blanks(f.buffer);
    int r = cut_complete_message(f.buffer, f.require_length, f.limit, out_message);
    if (r == frame_bad) {
        f.buffer = str();
        f.failed = true;
    } else if (r == frame_complete) {
        f.buffer = f.buffer.substr(blanks + out_message.length());
    } else if (blanks > 0) {
        f.buffer = f.buffer.substr(blanks);
    }
    return r;
}
