// webadmin/html_option.h -- one option element of a select, as the
// administration forms write them.
// Owns:    nothing.
// Lock:    none.
// Runs on: any thread.
#pragma once

#include "runtime/str.h"

// Appends "<option value=\"%s\"%s>%s</option>\r\n": the value escaped for an
// attribute, " selected=\"selected\"" when current equals value, the text
// escaped for HTML.
void emit_option(str& out, const str& value, const str& text, const str& current);
