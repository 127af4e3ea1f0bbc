// net/stream_framing.cpp -- header-block ends and Content-Length bodies.
#include "net/stream_framing.h"

#include <cstring>

namespace {

bool is_blank(int c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == 0;
}

bool is_line_byte(char c) { return c == '\r' || c == '\n'; }
bool is_lws(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

enum length_kind { length_absent, length_ok, length_bad };

// Offset of the first c in p[from, to), to when there is none (first_line_byte:
// of the first CR or LF in p[from, n)). memchr runs through the bytes many at
// a time; the scans below jump from line end to line end with it instead of
// testing every byte.
int find_byte(const char* p, char c, int from, int to)
{
    if (from >= to)
        return to;
    const char* at = (const char*)memchr(p + from, c, (size_t)(to - from));
    return at ? (int)(at - p) : to;
}

int first_line_byte(const char* p, int from, int n)
{
    return find_byte(p, '\n', from, find_byte(p, '\r', from, n));
}

// Offset of the first byte of the logical line after the one whose first
// line byte (CR or LF) is at i. CR, LF, CR LF and LF CR each end a line; a
// CR LF followed by a space or a tab folds the next line into this one. A
// line end that closes the text gives n.
int next_line_start(const char* p, int i, int n)
{
    for (;;) {
        if (i >= n)
            return n;
        if (p[i] == '\n')
            return i + 1 < n && p[i + 1] == '\r' ? (i + 2 < n ? i + 2 : n) : (i + 1 < n ? i + 1 : n);
        // A CR.
        if (i + 1 >= n)
            return n;
        if (p[i + 1] != '\n')
            return i + 1;
        if (i + 2 >= n)
            return n;
        if (p[i + 2] != ' ' && p[i + 2] != '\t')
            return i + 2;
        i = first_line_byte(p, i + 3, n);
    }
}

// Whether the bytes [from, to) are name, compared without regard to case.
bool is_name(const char* p, int from, int to, const char* name, int name_length)
{
    if (to - from != name_length)
        return false;
    for (int i = 0; i < name_length; i++) {
        char c = p[from + i];
        if (c >= 'A' && c <= 'Z')
            c = (char)(c - 'A' + 'a');
        if (c != name[i])
            return false;
    }
    return true;
}

// The Content-Length of the header block p[0, n): the first logical line
// whose name (before the first colon, leading colons passed over, blanks
// trimmed) is "Content-Length" or "l" in any case; its value is what follows
// that colon, blanks trimmed. Values above limit count as bad, so an overlong
// digit run never wraps into a small or negative number. One pass over the
// bytes, no slices made.
length_kind content_length(const char* p, int n, int limit, int& out_length)
{
    out_length = 0;
    for (int at = 0, stop; at < n; at = stop) {
        int line_byte = first_line_byte(p, at, n);
        stop = next_line_start(p, line_byte, n);
        int text_end = stop;
        while (text_end > at && is_line_byte(p[text_end - 1]))
            text_end--;
        int from = at;
        while (from < line_byte && p[from] == ':')
            from++;
        // The name ends at its colon or at the first line byte.
        int name_to = find_byte(p, ':', from, line_byte);
        int to = name_to;
        while (from < to && is_lws(p[from]))
            from++;
        while (to > from && is_lws(p[to - 1]))
            to--;
        if (!is_name(p, from, to, "content-length", 14) && !is_name(p, from, to, "l", 1))
            continue;
        int value = name_to, value_end = text_end;
        if (value < value_end && p[value] == ':')
            value++;
        while (value < value_end && is_lws(p[value]))
            value++;
        while (value_end > value && is_lws(p[value_end - 1]))
            value_end--;
        if (value == value_end)
            return length_bad;
        long long length = 0;
        for (int i = value; i < value_end; i++) {
            if (p[i] < '0' || p[i] > '9')
                return length_bad;
            length = length * 10 + (p[i] - '0');
            if (length > limit)
                return length_bad;
        }
        out_length = (int)length;
        return length_ok;
    }
    return length_absent;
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
    const char* p = text.block_bytes() + text.start;
    int n = text.length();
    for (int i = first_line_byte(p, skip_blanks(text), n); i + 1 < n; i = first_line_byte(p, i + 1, n)) {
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
    length_kind kind = content_length(rest.block_bytes() + rest.start, end, limit, body);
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
