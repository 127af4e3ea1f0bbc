// runtime/html_escape.h -- text from tables and phones made safe for a web page.
// Owns:    nothing.
// Lock:    none.
// Runs on: any thread.
#pragma once

#include "runtime/str.h"

// "<", ">" and "&" as "&#60;", "&#62;", "&#38;"; a CR or LF, together with
// a CR or LF right after it, as "<br>" and a line feed; blanks at the start
// of a line as
// "&nbsp;". Quotes are left as they are: callers put the result between
// tags, never into an attribute.
str html_escape(const str& text);
