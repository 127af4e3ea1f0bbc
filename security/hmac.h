// security/hmac.h -- HMAC (RFC 2104) over MD5, SHA-1 and SHA-256, and the TLS 1.0
// data-expansion functions P_MD5 and P_SHA1 (RFC 2246 section 5).
// Owns:    nothing; every call is self-contained.
// Lock:    none; every function may run on any thread.
// Runs on: any thread.
#pragma once

#include "runtime/str.h"

// The full digest (16 or 20 raw bytes); callers that need a shorter tag cut it.
str hmac_md5(const str& key, const str& data);
str hmac_sha1(const str& key, const str& data);
// 32 raw bytes, computed by libcrypto.
str hmac_sha256(const str& key, const str& data);

// A whole number of digest blocks, at least length bytes (empty for length < 1).
// The TLS pseudo-random function takes the first length bytes of each.
str p_md5(const str& secret, const str& seed, int length);
str p_sha1(const str& secret, const str& seed, int length);
