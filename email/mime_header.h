// email/mime_header.h -- header values of outgoing mail in the Q encoding of
// RFC 2047 (charset UTF-8), folded so that no line passes 72 characters.
// Owns:    nothing.
// Lock:    none.
// Runs on: any thread.
#pragma once

#include "runtime/str.h"

// A byte below 33, above 126, "?", "=" or "_".
bool needs_q_encoding(const str& value);
// The header line without its CR LF. A short value without such bytes comes
// back as name directly followed by value; otherwise name, a blank and
// encoded words, folded ("?=" CR LF blank "=?UTF-8?Q?") between characters,
// never inside a UTF-8 sequence. With address set, a trailing "<...>" stays
// unencoded after the encoded display name, whose trailing blanks go (on a
// folded line when it would pass column 70).
str encode_header_q(const str& name, const str& value, bool address);
