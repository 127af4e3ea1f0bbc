// accounts/html_builders.h -- the small HTML pieces that the page generators
// share: rows collected under a sort text, a text input and a text placed in
// a single-quoted script string.
// Owns:    nothing.
// Lock:    none.
// Runs on: any thread.
#pragma once

#include <map>

#include "runtime/str.h"

// The row texts in byte-wise key order, each as "<tr>%s</tr>\r\n" when rows
// is set, else as "%s\r\n".
str append_row_list(const std::map<str, str>& rows_by_key, bool rows);
// "<input name=\"%s\" value=\"%s\" class=\"%s\">" with the value escaped for
// an attribute (a stored value must not close the attribute).
str html_input_field(const str& name, const str& value, const str& css_class);
// CR dropped, LF as "\n", a backslash before an apostrophe or a backslash.
str script_string_escape(const str& text);
