// accounts/aoc.h -- the advice-of-charge body that tells a caller's phone the
// running charge of a call (sent as the body of an INFO request).
// Owns:    nothing.
// Lock:    none.
// Runs on: any thread.
#pragma once

#include "runtime/str.h"

// The XML body for amount in currency; both are escaped, so a text from a
// table cell cannot break the document.
str make_aoc_xml(const str& amount, const str& currency);
