// db/row_file_xml.cpp -- the XML row file: "<row>" with one child element per
// non-empty cell, named by its column, in column-name order.
#include "db/row_file.h"
#include "runtime/xml.h"

#include <cstring>

bool row_file_parse_xml(const table& t, const str& text, table_row& row);

namespace {

const char row_declaration[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n";

// The entity of each byte value and its length (0: the byte stands as it
// is), read from xml_entity_of once: a row is written at every change of a
// binding, and asking for each byte's entity twice cost more than the rest
// of the row's text.
struct entity_table {
    const char* text[256];
    int length[256];
};

entity_table make_entity_table()
{
    entity_table t;
    for (int c = 0; c < 256; c++) {
        t.text[c] = xml_entity_of((char)c);
        t.length[c] = t.text[c] ? (int)strlen(t.text[c]) : 0;
    }
    return t;
}

const entity_table& entities()
{
    static const entity_table table = make_entity_table();
    return table;
}

int escaped_length(const entity_table& t, const str& cell)
{
    const u8* p = cell.bytes();
    int n = cell.length();
    int size = n;
    for (int i = 0; i < n; i++)
        if (t.length[p[i]])
            size += t.length[p[i]] - 1;
    return size;
}

char* put(char* out, const void* data, size_t n)
{
    memcpy(out, data, n);
    return out + n;
}

}  // namespace

// Written straight into one buffer of the exact size: a row is written at
// every change of a binding, and building it element by element cost a text
// per cell and a copy of the whole row per element.
str row_file_xml(const table& t, const table_row& row)
{
    const entity_table& escapes = entities();
    const size_t head = sizeof row_declaration - 1;
    int size = (int)head + 6;   // "<row>" and "</row>", or "<row/>"
    bool any = false;
    for (auto& c : t.columns) {
        const str& cell = row.cells[(size_t)c.second];
        if (!cell.empty()) {
            size += 2 * c.first.length() + 5 + escaped_length(escapes, cell);
            any = true;
        }
    }
    if (any)
        size += 5;
    str text(nullptr, size);
    char* out = text.buffer();
    out = put(out, row_declaration, head);
    if (!any) {
        put(out, "<row/>", 6);
        return text;
    }
    out = put(out, "<row>", 5);
    for (auto& c : t.columns) {
        const str& cell = row.cells[(size_t)c.second];
        if (cell.empty())
            continue;
        const str& name = c.first;
        *out++ = '<';
        out = put(out, name.data(), (size_t)name.length());
        *out++ = '>';
        const u8* p = cell.bytes();
        int n = cell.length();
        for (int i = 0; i < n; i++) {
            if (int length = escapes.length[p[i]])
                out = put(out, escapes.text[p[i]], (size_t)length);
            else
                *out++ = (char)p[i];
        }
        out = put(out, "</", 2);
        out = put(out, name.data(), (size_t)name.length());
        *out++ = '>';
    }
    put(out, "</row>", 6);
    return text;
}

// False when the document's root element is not "row" or is cut short (a
// file truncated by the disk): such a file is no row, and reading its first
// cells would let the next write of the row destroy the rest.
bool row_file_parse_xml(const table& t, const str& text, table_row& row)
{
    xml_tag root(false);
    if (!xml_document_root(text, root) || root.name() != "row")
        return false;
    str rest = root.content();
    while (!rest.empty()) {
        xml_tag child(xml_next_element(rest), 0);
        int column = child.name().empty() ? -1 : t.column_index(child.name());
        if (column >= 0)
            row.cells[(size_t)column] = child.text();
    }
    return true;
}
