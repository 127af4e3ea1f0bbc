// runtime/xml_escape.cpp -- entities: escaping, decoding and attribute quoting.
#include "runtime/xml.h"

namespace {

struct entity {
    const char* name;   // between '&' and ';'
    int length;
    char c;
};

// Each length must equal its name's character count, because decode_at compares lengths before
// letters. The aquot entry is only for reading: entity_text writes a double quote as &quot;.
const entity entities[] = {
    {"apos", 4, '\''}, {"quot", 4, '"'}, {"amp", 3, '&'}, {"lt", 2, '<'}, {"gt", 2, '>'}, {"aquot", 5, '"'},
};

const char* entity_text(char c, bool apostrophe)
{
    switch (c) {
    case '\'': return apostrophe ? "&apos;" : nullptr;
    case '"': return "&quot;";
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    default: return nullptr;
    }
}

// Copies text with the special characters replaced; shares text when none occurs.
str escape(const str& text, bool apostrophe)
{
    const char* b = text.block_bytes();
    int from = text.start;
    str out;
    for (int i = text.start; i < text.end; i++) {
        const char* e = entity_text(b[i], apostrophe);
        if (!e)
            continue;
        if (i > from)
            out.append(b + from, i - from);
        out.append(e);
        from = i + 1;
        b = text.block_bytes();
    }
    // from moves past start only when a character was replaced, so equality here means out is
    // still empty and text can be returned as it is.
    if (from == text.start)
        return text;
    if (text.end > from)
        out.append(b + from, text.end - from);
    return out;
}

// The character the entity at b[amp] stands for, or 0; *stop is past its ';'.
char decode_at(const char* b, int amp, int end, int* stop)
{
    // The scan runs to the next ';' however far away it is. In "a & b &lt;" the first '&' gets a
    // length of 6, matches no entry and stays literal; the second is then tried on its own.
    int semi = amp + 1;
    while (semi < end && b[semi] != ';')
        semi++;
    if (semi >= end)
        return 0;
    int length = semi - amp - 1;
    for (const entity& e : entities) {
        if (e.length != length)
            continue;
        int k = 0;
        while (k < length && b[amp + 1 + k] == e.name[k])
            k++;
        if (k == length) {
            *stop = semi + 1;
            return e.c;
        }
    }
    // Zero can mean "no entity" because no table entry stands for a NUL byte.
    return 0;
}

} // namespace

// The length of the well-formed UTF-8 sequence of an XML character at p
// (n bytes left, p[0] >= 0x80); 0 when it is none.
static int valid_sequence_length(const unsigned char* p, int n)
{
    int more;
    unsigned code, lowest;
    // The lead byte gives the number of continuation bytes and the smallest code point that needs
    // that many. E2 82 AC starts with code 2 and builds up to 0x20AC, giving length 3; C0 80
    // yields 0, below 0x80, and is refused as overlong.
    if ((p[0] & 0xE0) == 0xC0)
        more = 1, code = p[0] & 0x1Fu, lowest = 0x80;
    else if ((p[0] & 0xF0) == 0xE0)
        more = 2, code = p[0] & 0x0Fu, lowest = 0x800;
    else if ((p[0] & 0xF8) == 0xF0)
        more = 3, code = p[0] & 0x07u, lowest = 0x10000;
    else
        return 0;
    // The sequence takes more + 1 bytes, so one cut off by the end of the text is refused before
    // its missing bytes are read.
    if (more >= n)
        return 0;
    for (int k = 1; k <= more; k++) {
        if ((p[k] & 0xC0) != 0x80)
            return 0;
        code = code << 6 | (p[k] & 0x3Fu);
    }
    bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    if (code < lowest || surrogate || code == 0xFFFE || code == 0xFFFF || code > 0x10FFFF)
        return 0;
    return more + 1;
}

str xml_valid_chars(const str& text)
{
    const unsigned char* p = text.bytes();
    int n = text.length();
    str out;
    for (int i = 0; i < n;) {
        unsigned char c = p[i];
        if (c >= 0x80) {
            int length = valid_sequence_length(p + i, n - i);
            out.append(length ? str(p + i, length) : str("?"));
            i += length ? length : 1;
            continue;
        }
        out.append(c < 0x20 && c != '\t' && c != '\r' && c != '\n' ? '?' : (char)c);
        i++;
    }
    return out;
}

const char* xml_entity_of(char c)
{
    return entity_text(c, true);
}

str xml_escape(const str& text)
{
    return escape(text, true);
}

str xml_quote_attribute(const str& value)
{
    str out = "\"";
    // Apostrophes stay as they are, since the value is always enclosed in double quotes.
    out.append(escape(value, false));
    out.append('"');
    return out;
}

str xml_unescape(const str& text)
{
    if (!text.contains('&'))
        return text;
    const char* b = text.block_bytes();
    str out;
    int from = text.start;
    for (int i = text.start; i < text.end; i++) {
        int stop;
        // stop is set only when decode_at finds an entity, so it must not be read while c is 0.
        char c = b[i] == '&' ? decode_at(b, i, text.end, &stop) : 0;
        if (!c)
            continue;
        if (i > from)
            out.append(b + from, i - from);
        out.append(c);
        from = stop;
        // The loop's i++ then lands just past the ';'. Decoded output is never scanned again, so
        // "&amp;lt;" gives "&lt;", not "<".
        i = stop - 1;
        b = text.block_bytes();
    }
    if (text.end > from)
        out.append(b + from, text.end - from);
    return out;
}

str xml_unquote_attribute(const str& value)
{
    int n = value.length();
    if (n == 0)
        return str::null;
    char first = (char)value.at(0), last = (char)value.at(n - 1);
    // The length test keeps a lone quote, which is both first and last, from being stripped as a
    // pair. Unquoted values return here with their entities undecoded.
    if (n < 2 || first != last || (first != '"' && first != '\''))
        return value;
    str inner = value.substr(1, n - 2);
    return inner.contains('&') ? xml_unescape(inner) : inner;
}
