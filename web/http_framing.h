// web/http_framing.h -- whether a web request's head frames its body in the
// one way this server reads: at most one Content-Length value (a repeat only
// with the same digits) and no Transfer-Encoding, which the server does not
// decode. Anything else (differing lengths, a length that is not a number, a
// Transfer-Encoding, both headers, a blank before a header's colon, a folded
// length or encoding line, a bare CR) is answered 400 and the connection closed, so the
// bytes of a body are never read as a request (RFC 9112 6.1, 6.3, 5.1).
// Owns:    nothing.
// Lock:    none.
// Runs on: the web connection threads.
#pragma once

#include "runtime/str.h"

// The head is the request line through the blank line, as get_message_head
// returns it. True when its framing is one the server reads; out_length is
// then the body's length by its Content-Length (-1 without one, a value too
// long for an int counts as INT_MAX). A bare CR (not before LF) is refused as
// well: the stream framer would end a line there that this reading does not.
bool http_framing_acceptable(const str& head, long long& out_length);
