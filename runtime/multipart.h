// runtime/multipart.h -- splitting a multipart body (MIME) at its boundary,
// shared by the SIP parser and the email code.
// Owns:    nothing.
// Lock:    none.
// Runs on: any thread.
#pragma once

#include <vector>

#include "runtime/str.h"

// The parts of a multipart body cut at every "--" + boundary: a non-empty
// preamble is a part, empty pieces are not; after a delimiter a CR LF is
// skipped and "--" ends the split; each part keeps its trailing line break.
// The text after the last delimiter, when no closing "--" follows it, is
// dropped. No delimiter: no part.
void split_multipart(std::vector<str>& out, const str& body, const str& boundary);
