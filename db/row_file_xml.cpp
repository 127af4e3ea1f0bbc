// db/row_file_xml.cpp -- the XML row file: "<row>" with one child element per
// non-empty cell, named by its column, in column-name order.
#include "db/row_file.h"
#include "runtime/xml.h"

bool row_file_parse_xml(const table& t, const str& text, table_row& row);

str row_file_xml(const table& t, const table_row& row)
{
    xml_tag root(false);
    root.set_name("row");
    for (auto& c : t.columns) {
        const str& cell = row.cells[(size_t)c.second];
        if (!cell.empty())
            root.add_child(xml_tag(c.first, cell));
    }
    return root.to_text(true);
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
