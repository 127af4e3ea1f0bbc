// runtime/xml.cpp -- cutting, parsing and writing elements.
// Offsets below are block offsets of the str (start..end), as in str_lines.cpp,
// so slices share the text's block and no raw pointer is handed out.
#include "runtime/xml.h"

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

// Block offset one past the '>' that ends the first complete element, or -1.
// The depth counts "<x", "<?" and "<!" up and "</" down; '>' after '/', '?' or
// '-' closes a level itself.
static int element_end(const str& text)
{
    const char* b = text.block_bytes();
    int depth = 0;
    char prev = 0;
    for (int i = text.start; i < text.end; i++) {
        char c = b[i];
        if (prev == '<')
            depth += c == '/' ? -1 : 1;
        if (c == '>') {
            if (prev == '/' || prev == '?' || prev == '-') {
                if (--depth == 0)
                    return i + 1;
            } else if (depth == 0) {
                return i + 1;
            }
        }
        prev = c;
    }
    return -1;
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

// A block never moves while a handle points into it (runtime/str_block.h), so
// b stays valid while the slices made here come and go.
void xml_tag::parse(const str& text)
{
    tag_name = str();
    attributes.clear();
    raw_content = str();
    const char* b = text.data();
    int n = text.length(), p = 0;
    while (p < n && is_space(b[p]))
        p++;
    if (p >= n || b[p] != '<')
        return;
    for (p++; p < n && is_space(b[p]); p++) {
    }
    if (p < n && (b[p] == '?' || b[p] == '!'))
        return;
    int name_from = p;
    while (p < n && is_name_char(b[p]))
        p++;
    tag_name = text.substr(name_from, p - name_from);
    while (p < n && is_space(b[p]))
        p++;
    p = read_attributes(text, b, n, p, attributes);
    if (p >= n)
        return;
    if (b[p] == '/')
        p++;
    if (p < n && b[p] == '>')
        p++;
    int last_open = n - 1;
    while (last_open >= 0 && b[last_open] != '<')
        last_open--;
    if (last_open >= p)
        raw_content = text.substr(p, last_open - p);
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
