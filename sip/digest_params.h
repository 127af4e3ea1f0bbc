// sip/digest_params.h -- the parameters of one Digest header value: the
// challenge of WWW-Authenticate / Proxy-Authenticate and the answer of
// Authorization / Proxy-Authorization (RFC 2617 3.2.1 and 3.2.2).
// Owns:    nothing: a plain value type and a pure parser.
// Lock:    none.
// Runs on: any thread.
#pragma once

#include <vector>

#include "runtime/str.h"

// Absent parameters are the null string; quoted values lose their quotes.
struct digest_params {
    str scheme;         // the first word ("Digest"), as written
    str realm;
    str nonce;
    str opaque;
    str algorithm;
    str qop;            // a challenge's list ("auth-int,auth") or an answer's choice
    str stale;
    str domain;
    str username;
    str uri;
    str response;
    str nc;
    str cnonce;
};

// Reads one header value (not split at commas: the parameters are the
// comma-separated list after the scheme word). False when the value holds no
// scheme word; out is filled as far as the value goes either way.
bool parse_digest_params(const str& value, digest_params& out);

// The options of a challenge's qop list, each trimmed, up to the first empty one.
std::vector<str> digest_qop_options(const str& qop);
