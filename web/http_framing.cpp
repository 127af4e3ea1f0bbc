// web/http_framing.cpp -- the framing rules of a request head (see the header).
// One pass over the head's bytes, line end to line end, with no slices made:
// it runs for every request.
#include "web/http_framing.h"

#include <climits>
#include <cstring>

namespace {

enum framing_header { other_header, length_header, encoding_header };

bool is_space(char c) { return c == ' ' || c == '\t'; }

// Offset of the first c in p[from, to); to when there is none.
int find_byte(const char* p, char c, int from, int to)
{
    if (from >= to)
        return to;
    const char* at = (const char*)memchr(p + from, c, (size_t)(to - from));
    return at ? (int)(at - p) : to;
}

// "l" is the short form that the shared stream framer reads as a length, so
// it counts as one here too.
const str length_name = "content-length";
const str short_length_name = "l";
const str encoding_name = "transfer-encoding";

framing_header header_kind(const char* p, int n)
{
    if (length_name.equals_nocase(p, n) || short_length_name.equals_nocase(p, n))
        return length_header;
    if (encoding_name.equals_nocase(p, n))
        return encoding_header;
    return other_header;
}

// The value's digits without leading zeros, into digits; false when the
// value is empty or holds anything but digits.
bool length_digits(const char* p, int from, int to, const char*& out_digits, int& out_count)
{
    while (from < to && is_space(p[from]))
        from++;
    while (to > from && is_space(p[to - 1]))
        to--;
    if (from == to)
        return false;
    for (int i = from; i < to; i++)
        if (p[i] < '0' || p[i] > '9')
            return false;
    while (to - from > 1 && p[from] == '0')
        from++;
    out_digits = p + from;
    out_count = to - from;
    return true;
}

} // namespace

bool http_framing_acceptable(const str& head, long long& out_length)
{
    const char* p = head.data();
    int n = head.length();
    const char* length = nullptr;
    int length_count = 0;
    out_length = -1;
    for (int cr = find_byte(p, '\r', 0, n); cr < n; cr = find_byte(p, '\r', cr + 1, n))
        if (cr + 1 >= n || p[cr + 1] != '\n')
            return false;
    framing_header previous = other_header;
    // The request line is read as a header too, for the stream framer takes
    // a length from it when it reads as one; only the blank before a colon
    // is allowed there.
    int at = 0;
    while (at < n) {
        bool request_line = at == 0;
        int end = find_byte(p, '\n', at, n);
        int text_end = end > at && p[end - 1] == '\r' ? end - 1 : end;
        int next = end + 1;
        if (text_end == at) {
            at = next;
            continue;
        }
        bool folded = is_space(p[at]) && !request_line;
        // A folded line continues the header before it, which may not be a
        // length or an encoding.
        if (folded && previous != other_header)
            return false;
        // The stream framer passes over the colons before a name, then takes
        // the name up to the next colon, blanks trimmed (it folds only after
        // CR LF): so does this. ":\t:Content-Length" is thus no length to
        // either.
        int name_start = at;
        while (name_start < text_end && p[name_start] == ':')
            name_start++;
        int name_end = find_byte(p, ':', name_start, text_end);
        while (name_start < name_end && is_space(p[name_start]))
            name_start++;
        bool colon = name_end < text_end;
        int name_text_end = name_end;
        while (name_text_end > name_start && is_space(p[name_text_end - 1]))
            name_text_end--;
        if (colon && name_text_end != name_end && !request_line && !folded)
            return false;
        framing_header kind = header_kind(p + name_start, name_text_end - name_start);
        // A length or encoding without a colon, or on a line that may be
        // folded, is no value the framer and this reading agree on.
        if (kind == encoding_header || (kind == length_header && (!colon || folded)))
            return false;
        if (folded) {
            at = next;
            continue;
        }
        previous = kind;
        if (previous == length_header) {
            const char* digits;
            int count;
            if (!length_digits(p, name_end + 1, text_end, digits, count))
                return false;
            if (length != nullptr && (count != length_count || memcmp(digits, length, (size_t)count) != 0))
                return false;
            length = digits;
            length_count = count;
        }
        at = next;
    }
    if (length != nullptr) {
        out_length = 0;
        for (int i = 0; i < length_count && out_length <= INT_MAX; i++)
            out_length = out_length * 10 + (length[i] - '0');
        if (out_length > INT_MAX)
            out_length = INT_MAX;
    }
    return true;
}
