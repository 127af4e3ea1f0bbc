// security/pem.h -- base64 blocks between PEM marker lines.
// Owns:    nothing.  Lock: none.  Runs on: any thread.
#pragma once

#include <list>

#include "runtime/str.h"

// The decoded blocks between a marker equal to begin_label and one equal to
// end_label (markers compared after stripping "-" and blanks and upper-casing,
// e.g. "BEGIN CERTIFICATE"), in text order. Other markers are ignored.
std::list<str> pem_blocks(const str& text, const str& begin_label, const str& end_label);
