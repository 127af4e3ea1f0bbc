// security/digest_response.h -- the response value of HTTP Digest
// authentication (RFC 2617, algorithm MD5), used by SIP and the web server.
// Owns:    nothing.
// Lock:    none; may run on any thread.
// Runs on: any thread.
#pragma once

#include "runtime/str.h"

// 32 lowercase hexadecimal characters. Every text enters the hash unchanged
// (no unquoting, no case change). With an empty qop, nc and cnonce are not used;
// any other qop is inserted as given. The entity body never enters HA2.
str compute_digest_response(const str& nonce, const str& user, const str& realm, const str& password,
                            const str& method, const str& uri, const str& qop, const str& nc,
                            const str& cnonce);
