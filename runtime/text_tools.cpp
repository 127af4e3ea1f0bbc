// runtime/text_tools.cpp -- word lists, counters held as text, element search,
// character references.
#include "runtime/text_tools.h"

#include <cstdint>

// Small text helpers that keep no state between calls: they split and join words, add one to a
// number held as digits, pick out an element, write character references and hash bytes. The two
// split functions share one scanner and differ only in the container that collects the pieces; the
// two joins likewise share one loop.
bool list_contains_word(const str& word, const str& list)
{
    if (list.empty())
        return true;
    for (int i = 0;; i++) {
        str item = list.field(i, ' ');
        if (item.empty())
            return false;
        if (item == word)
            return true;
    }
}

template <typename container_t>
static str join_container(const container_t& words)
{
    str out;
    for (const str& w : words) {
        if (!out.empty())
            out.append(' ');
        out.append(w);
    }
    return out;
}

str join_words(const std::list<str>& words)
{
    return join_container(words);
}

str join_words(const std::set<str>& words)
{
    return join_container(words);
}

// Calls take(piece) for each non-empty piece between separators.
template <typename take_t>
static void split_pieces(const str& text, char sep, take_t take)
{
    const char* p = text.data();
    int n = text.length();
    int from = 0;
    // Runs one step past the last byte so that the end of the text closes the last piece. "a,,b"
    // gives "a" at i = 1, nothing at 2 and "b" at 4.
    for (int i = 0; i <= n; i++) {
        if (i < n && p[i] != sep)
            continue;
        if (i > from)
            take(text.substr(from, i - from));
        from = i + 1;
    }
}

std::list<str> split_to_list(const str& text, char sep)
{
    std::list<str> out;
    split_pieces(text, sep, [&out](const str& piece) { out.push_back(piece); });
    return out;
}

std::set<str> split_to_set(const str& text, char sep)
{
    std::set<str> out;
    split_pieces(text, sep, [&out](const str& piece) { out.insert(piece); });
    return out;
}

// Adds one from the right, as on paper: a 9 becomes 0 and carries on to the left, the first
// smaller digit takes the carry and ends the walk. 129 becomes 120, then 130.
str increment_number_text(const str& text)
{
    str out = text;
    for (int i = text.length() - 1; i >= 0; i--) {
        int c = text.at(i);
        if (c == '9') {
            out.set_char(i, '0');
            continue;
        }
        // Returns text, not out, because out may already have its trailing 9s turned to 0.
        if (c < '0' || c > '8')
            return text;
        out.set_char(i, (char)(c + 1));
        return out;
    }
    // Reached when the carry leaves the first digit (999 is 000 by now) or when the text is empty.
    return str("1") + out;
}

int ms_text_to_seconds(const str& text)
{
    // In 64 bits, so a value near the int limit does not overflow.
    return (int)(((int64_t)text.to_int() + 500) / 1000);
}

str get_element_text(const str& text, const str& tag)
{
    str lower = text.to_lower();
    int from = lower.find(str::format("<%s", tag));
    int to = lower.find(str::format("</%s>", tag));
    // A missing end tag gives a negative to, which is below every valid from, so the second test
    // covers that case too.
    if (from < 0 || to < from)
        return str::null;
    str part = lower.substr(from, to - from);
    const char* p = part.data();
    for (int i = 0; i < part.length(); i++) {
        // The first '>' closes the start tag, so attributes are skipped with it; the end tag was
        // already left out of part.
        if (p[i] == '>')
            return part.substr(i + 1);
    }
    return str::null;
}

str html_encode_utf8(const str& text)
{
    const u8* p = text.bytes();
    int n = text.length();
    str out;
    int i = 0;
    while (i < n) {
        u8 c = p[i];
        int more = 0;
        unsigned code = 0;
        // The lead byte's high bits tell how many bytes follow, its low bits start the code point.
        // C3 A9 gives 3, then 3 * 64 + 41 = 233. Bytes that match no pattern, ASCII among them,
        // keep more at 0.
        if ((c & 0xE0) == 0xC0)
            more = 1, code = c & 0x1F;
        else if ((c & 0xF0) == 0xE0)
            more = 2, code = c & 0x0F;
        else if ((c & 0xF8) == 0xF0)
            more = 3, code = c & 0x07;
        else if ((c & 0xFC) == 0xF8)
            more = 4, code = c & 0x03;
        else if ((c & 0xFE) == 0xFC)
            more = 5, code = c & 0x01;
        if (more == 0) {
            out.append((char)c);
            i++;
            continue;
        }
        if (more == 1 && (i + 1 >= n || (p[i + 1] & 0xC0) != 0x80)) {
            i += 2;    // a broken two-byte sequence is dropped whole
            continue;
        }
        // Longer sequences take their bytes unchecked; bytes past the end count as 0.
        for (int k = 1; k <= more; k++)
            code = code << 6 | (i + k < n ? (p[i + k] & 0x3Fu) : 0u);
        out.append(str::format("&#%s;", str(code, 0)));
        // For a sequence cut off by the end of the text this steps past n, which ends the loop.
        i += more + 1;
    }
    return out;
}

uint32_t text_hash(const str& text)
{
    uint32_t h = 2166136261u;
    // The same value the loop would give for no bytes, returned before the block pointer is used.
    if (text.empty())
        return h;
    const u8* p = (const u8*)text.block_bytes() + text.start;
    for (int i = 0; i < text.length(); i++)
        h = (h ^ p[i]) * 16777619u;
    return h;
}

str field_of_runs(const str& text, int index, char sep)
{
    // The bytes are read in place (no bounds test a byte, no exposure mark):
    // a page's markers are cut into fields this way many times a request.
    int length = text.length();
    if (length == 0)
        return str();
    const u8* bytes = (const u8*)text.block_bytes() + text.start;
    int at = 0;
    for (int field = 0;; field++) {
        while (at < length && bytes[at] == sep)
            at++;
        int from = at;
        // Only sep ends a field here; unlike str::field with a separator byte, CR and LF stay part
        // of it.
        while (at < length && bytes[at] != sep)
            at++;
        if (field == index)
            return text.substr(from, at - from);
        // An index past the last field, or a negative one, ends here.
        if (at >= length)
            return str();
    }
}
