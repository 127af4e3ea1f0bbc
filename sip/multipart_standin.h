// sip/multipart_standin.h -- stand-in for the email subsystem's split_multipart
// until the email Parts land; their split_multipart (shared by the SMTP client
// and the SIP parser) replaces this file, with the same behaviour.
// Owns:    nothing.
// Lock:    none.
// Runs on: any thread.
#pragma once

#include <vector>

#include "runtime/str.h"

// The parts of a multipart body cut at every "--" + boundary: a non-empty
// preamble is a part; after a delimiter a CR LF is skipped and "--" ends the
// split; each part keeps its trailing line break. No delimiter: no part.
void split_multipart(std::vector<str>& out, const str& body, const str& boundary);
