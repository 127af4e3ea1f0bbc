// webadmin/selected_rows.h -- the check boxes of the list pages: a ticked row
// sends a field named by a prefix, '_' and the row id ("extensions_17"); the
// value is not looked at.
// Owns:    nothing.
// Lock:    none.
// Runs on: the web connection threads.
#pragma once

#include <map>
#include <vector>

#include "runtime/str.h"

// The row id a field name selects: its second piece between runs of '_'
// (leading '_' skipped) read as a decimal number, leading blanks and a sign
// allowed, digits up to the first other byte. 0 (nothing) when there is no
// such piece or it starts with no number.
int selected_row_id(const str& field_name);
// The non-zero ids of the fields, in the fields' order (a repeated id once).
std::vector<int> selected_row_ids(const std::map<str, str>& fields);
