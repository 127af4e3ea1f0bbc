// net/stream_framing.h -- where a text message read from a stream ends: a header
// block closed by an empty line, then a body of Content-Length bytes. Used by
// SIP over TCP and TLS, the web server and the web client.
// Owns:    nothing; a message_framer owns its connection's input buffer.
// Lock:    none.
// Runs on: the thread that serves the connection.
//
// Results are slices of the caller's buffer (no copy). Blanks before a message
// (CR LF keep-alives) are not part of it.
#pragma once

#include "runtime/str.h"

// Leading bytes that are space, tab, CR, LF or NUL.
int skip_blanks(const str& text);
// Offset just past CR LF CR LF, CR CR or LF LF (first position that matches,
// from the first non-blank byte); 0 while there is none.
int find_end_of_headers(const str& text);
// The header block from its first non-blank byte through the blank line; null
// while incomplete.
str get_message_head(const str& text);
// Everything after the blank line; null when there is none.
str get_message_body(const str& text);

// The first complete message after the leading blanks, or str::null while it is
// incomplete or its Content-Length is unusable. Without a Content-Length the
// message is the head alone (require_length) or runs to the end of the buffer.
// For a datagram, which holds the whole message or nothing.
str cut_complete_message(const str& buffer, bool require_length);

enum frame_result {
    frame_bad = -1,         // unusable length or oversized message: drop the stream
    frame_incomplete = 0,   // wait for more bytes
    frame_complete = 1,     // out_message holds the message
};

// The same for a stream, which must never hang or misframe: a Content-Length
// that is negative, not a number or above limit, a message (head and body)
// longer than limit, and a head still open after limit bytes all give frame_bad.
int cut_complete_message(const str& buffer, bool require_length, int limit, str& out_message);

// The input side of one stream connection: bytes in, complete messages out.
struct message_framer {
    str buffer;             // bytes received and not yet handed out
    int limit;              // largest message accepted
    bool require_length;    // no Content-Length: the head alone is the message
    bool failed;            // a frame_bad was seen; the owner closes the stream

    message_framer(int max_message, bool length_required)
        : limit(max_message), require_length(length_required), failed(false) {}
};

// Appends bytes (nothing once failed).
void message_framer_push(message_framer& f, const str& bytes);
// frame_complete with the next message (consumed from the buffer, blanks before
// it too), frame_incomplete, or frame_bad (buffer dropped, failed set: close the
// stream). Blanks alone are consumed as keep-alives.
int message_framer_next(message_framer& f, str& out_message);
