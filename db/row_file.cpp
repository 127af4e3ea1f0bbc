// db/row_file.cpp -- the binary ("TLVB") row file and the choice between forms.
#include "db/row_file.h"

#include <cstdint>
#include <cstring>

bool row_file_parse_xml(const table& t, const str& text, table_row& row);

static const char tlvb_magic[4] = {'T', 'L', 'V', 'B'};

str row_file_binary(const table& t, const table_row& row)
{
    int size = 4;
    for (auto& c : t.columns) {
        const str& cell = row.cells[(size_t)c.second];
        if (!cell.empty())
            size += 6 + c.first.length() + cell.length();
    }
    str text(nullptr, size);
    u8* p = (u8*)text.buffer();
    memcpy(p, tlvb_magic, 4);
    p += 4;
    for (auto& c : t.columns) {
        const str& cell = row.cells[(size_t)c.second];
        if (cell.empty())
            continue;
        // Only the low 16 bits of a name's length fit; column names are short.
        unsigned n = (unsigned)c.first.length();
        unsigned m = (unsigned)cell.length();
        *p++ = (u8)(n >> 8);
        *p++ = (u8)n;
        memcpy(p, c.first.data(), n);
        p += n;
        *p++ = (u8)(m >> 24);
        *p++ = (u8)(m >> 16);
        *p++ = (u8)(m >> 8);
        *p++ = (u8)m;
        memcpy(p, cell.data(), m);
        p += m;
    }
    return text;
}

// Records after the magic, until the text ends. A length that runs past the
// end takes what remains and ends the row; a cut length field ends it too.
static void parse_binary(const table& t, const str& text, table_row& row)
{
    const u8* p = text.bytes();
    int64_t size = text.length();
    int64_t at = 4;
    while (at < size) {
        if (size - at < 2)
            return;
        int64_t n = ((int64_t)p[at] << 8) | p[at + 1];
        at += 2;
        if (n > size - at)
            n = size - at;
        str name = text.substr((int)at, (int)n);
        at += n;
        if (size - at < 4)
            return;
        int64_t m = ((int64_t)p[at] << 24) | ((int64_t)p[at + 1] << 16) |
                    ((int64_t)p[at + 2] << 8) | p[at + 3];
        at += 4;
        if (m > size - at)
            m = size - at;
        int column = name.empty() ? -1 : t.column_index(name);
        if (column >= 0)
            row.cells[(size_t)column] = text.substr((int)at, (int)m);
        at += m;
    }
}

bool row_file_parse(const table& t, const str& text, table_row& row)
{
    if (text.length() >= 4 && memcmp(text.data(), tlvb_magic, 4) == 0) {
        parse_binary(t, text, row);
        return true;
    }
    return !text.empty() && row_file_parse_xml(t, text, row);
}
