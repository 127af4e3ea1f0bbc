// db/row_file.h -- the bytes of one row file, in its two forms: XML (root
// element "row", one child per non-empty cell) and binary ("TLVB", then
// name-length/name/value-length/value records). Columns go in name order.
// Owns:    nothing.
// Lock:    none; pure functions over a table's columns and one row's cells.
// Runs on: any thread.
#pragma once

#include "db/table.h"
#include "runtime/str.h"

// The file text of a row in the binary form: "TLVB" and one record per
// non-empty cell (2-byte big-endian name length, name, 4-byte big-endian
// value length, value).
str row_file_binary(const table& t, const table_row& row);

// The file text of a row in the XML form: the declaration, CR LF and
// "<row>...</row>", or "<row/>" when every cell is empty.
str row_file_xml(const table& t, const table_row& row);

// Fills the cells of row (which has one cell per column) from a file's text:
// the binary form when it begins with "TLVB", else the XML form. Names that are
// not columns are skipped. A binary file that ends inside a record keeps the
// cells before it, and a value cut short is taken as far as it goes. False when
// the text is no row file: empty, or XML whose root element is not "row" or
// has no end.
bool row_file_parse(const table& t, const str& text, table_row& row);
