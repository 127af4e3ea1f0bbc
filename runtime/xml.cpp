// runtime/xml.cpp -- cutting, parsing and writing elements.
// Offsets below are block offsets of the str (start..end), as in str_lines.cpp,
// so slices share the text's block and no raw pointer is handed out.
#include "runtime/xml.h"

#include <cstring>

static const str xml_declaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n";

static bool is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

static bool is_name_char(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == ':';
}

// The first c in [p, end), else end.
static const char* find_byte(const char* p, const char* end, char c)
{
    const char* found = (const char*)memchr(p, c, (size_t)(end - p));
    return found ? found : end;
}

// One past the "-->" that ends a comment whose text starts at p; nullptr
// when it does not end before end.
static const char* comment_stop(const char* p, const char* end)
{
    for (const char* close = find_byte(p, end, '>'); close != end; close = find_byte(close + 1, end, '>'))
        if (close - p >= 2 && close[-1] == '-' && close[-2] == '-')
            return close + 1;
    return nullptr;
}

int xml_element_end(const char* b, int from, int to)
{
    // Only the angle brackets and the bytes beside them count: the scan jumps
    // from one bracket to the next (memchr) instead of looking at each byte,
    // the brackets taken in their order.
    const char* begin = b + from;
    const char* end = b + to;
    if (begin >= end)
        return -1;
    const char* open = find_byte(begin, end, '<');
    const char* close = find_byte(begin, end, '>');
    int depth = 0;
    while (open != end || close != end) {
        if (open < close) {
            const char* after = open + 1;
            if (after == end)
                return -1;
            // A comment is one unit whatever brackets it holds ("<!-- the
            // <number> -->"): counted, its '<' would open a level that
            // never closes and swallow the elements after it.
            if (end - after >= 3 && after[0] == '!' && after[1] == '-' && after[2] == '-') {
                const char* stop = comment_stop(after + 3, end);
                if (!stop)
                    return -1;
                if (depth == 0)
                    return (int)(stop - b);
                open = find_byte(stop, end, '<');
                close = find_byte(stop, end, '>');
                continue;
            }
            depth += *after == '/' ? -1 : 1;
            // The byte after may be a '<' itself: it is the next bracket.
            open = find_byte(after, end, '<');
            continue;
        }
        char before = close > begin ? close[-1] : 0;
        if (before == '/' || before == '?' || before == '-') {
            if (--depth == 0)
                return (int)(close - b) + 1;
        } else if (depth == 0) {
            return (int)(close - b) + 1;
        }
        close = find_byte(close + 1, end, '>');
    }
    return -1;
}

static int element_end(const str& text)
{
    return xml_element_end(text.block_bytes(), text.start, text.end);
}

str xml_next_element(str& text)
{
    int stop = element_end(text);
    if (stop < 0) {
        str all = text;
        text = str();
        return all;
    }
    str piece = text.slice_at(text.start, stop);
    text = text.slice_at(stop, text.end);
    return piece;
}

str xml_first_element(str& text)
{
    int stop = element_end(text);
    if (stop < 0)
        return str::null;
    str piece = text.slice_at(text.start, stop);
    text = text.slice_at(stop, text.end);
    return piece;
}

bool xml_document_root(const str& text, xml_tag& out_root)
{
    str rest = text;
    while (!rest.empty()) {
        str piece = xml_first_element(rest);
        if (piece.empty())
            return false;
        out_root.parse(piece);
        if (!out_root.name().empty())
            return true;
        rest = rest.trim(str::lws);
    }
    return false;
}

xml_tag::xml_tag(const str& text, int mode)
{
    if (mode != 1) {
        parse(text.trim(str::lws));
        return;
    }
    str rest = text;
    while (!rest.empty()) {
        parse(xml_next_element(rest));
        if (!tag_name.empty())
            return;
        rest = rest.trim(str::lws);
    }
}

xml_tag::xml_tag(bool)
{
}

xml_tag::xml_tag(const str& name, const str& text) : tag_name(name), raw_content(xml_escape(text))
{
}

// Reads the attribute pieces from p (an index into b, the text's n bytes);
// returns the index where the tag ended ('/' or '>' outside quotes, or n).
static int read_attributes(const str& text, const char* b, int n, int p, std::list<str>& out)
{
    bool quoted = false;
    int piece = p;
    for (;; p++) {
        bool at_end = p >= n;
        char c = at_end ? 0 : b[p];
        bool ends_tag = at_end || (!quoted && (c == '/' || c == '>'));
        if (ends_tag || (!quoted && is_space(c))) {
            if (p > piece) {
                str s = text.substr(piece, p - piece).trim(str::lws);
                if (!s.empty())
                    out.push_back(s);
            }
            piece = p + 1;
            if (ends_tag)
                return p;
        } else if (c == '"') {
            quoted = !quoted;
        }
    }
}

void xml_read_piece(const char* b, int from, int to, xml_piece& out)
{
    out = xml_piece();
    out.name_from = out.name_to = out.attributes_from = out.attributes_to = out.content_from = out.content_to = from;
    int p = from;
    while (p < to && is_space(b[p]))
        p++;
    if (p >= to || b[p] != '<')
        return;
    for (p++; p < to && is_space(b[p]); p++) {
    }
    if (p < to && (b[p] == '?' || b[p] == '!'))
        return;
    out.tag = true;
    out.name_from = p;
    while (p < to && is_name_char(b[p]))
        p++;
    out.name_to = p;
    while (p < to && is_space(b[p]))
        p++;
    out.attributes_from = p;
    bool quoted = false;
    for (; p < to; p++) {
        char c = b[p];
        if (!quoted && (c == '/' || c == '>'))
            break;
        if (c == '"')
            quoted = !quoted;
    }
    out.attributes_to = p;
    if (p >= to)
        return;
    if (b[p] == '/')
        p++;
    if (p < to && b[p] == '>')
        p++;
    int last_open = to - 1;
    while (last_open >= from && b[last_open] != '<')
        last_open--;
    if (last_open >= p) {
        out.content_from = p;
        out.content_to = last_open;
    }
}

// A block never moves while a handle points into it (runtime/str_block.h), so
// b stays valid while the slices made here come and go.
void xml_tag::parse(const str& text)
{
    tag_name = str();
    attributes.clear();
    raw_content = str();
    xml_piece piece;
    xml_read_piece(text.block_bytes(), text.start, text.end, piece);
    if (!piece.tag)
        return;
    tag_name = text.slice_at(piece.name_from, piece.name_to);
    read_attributes(text, text.data(), text.length(), piece.attributes_from - text.start, attributes);
    if (piece.content_to > piece.content_from)
        raw_content = text.slice_at(piece.content_from, piece.content_to);
}

str xml_tag::text() const
{
    return xml_unescape(raw_content);
}

str xml_tag::attribute(const str& name) const
{
    for (const str& piece : attributes) {
        const char* b = piece.data();
        int n = piece.length(), eq = 0;
        while (eq < n && b[eq] != '=')
            eq++;
        if (name.equals(b, eq))
            return xml_unquote_attribute(eq < n ? piece.substr(eq + 1) : str());
    }
    return str::null;
}

void xml_tag::add_attribute(const str& name, const str& value)
{
    str piece = name;
    piece.append('=');
    piece.append(xml_quote_attribute(value));
    attributes.push_back(piece);
}

void xml_tag::add_child(const xml_tag& child)
{
    raw_content.append(child.to_text(false));
}

str xml_tag::to_text(bool with_declaration) const
{
    if (tag_name.empty())
        return str::null;
    str out;
    if (with_declaration)
        out.append(xml_declaration);
    out.append('<');
    out.append(tag_name);
    for (const str& piece : attributes) {
        out.append(' ');
        out.append(piece);
    }
    if (raw_content.empty()) {
        out.append("/>");
        return out;
    }
    out.append('>');
    out.append(raw_content);
    out.append("</");
    out.append(tag_name);
    out.append('>');
    return out;
}
