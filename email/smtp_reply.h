// email/smtp_reply.h -- reading SMTP replies: complete lines, the reply code
// once the last line of a reply is in, and what an EHLO reply offers.
// Owns:    nothing.
// Lock:    none.
// Runs on: the email client thread.
#pragma once

#include "runtime/str.h"

// The text before the first CR LF, removed from buffer with the CR LF; empty
// (buffer unchanged) when it holds no CR LF.
str cut_reply_line(str& buffer);
// The longest reply line taken, without its CR LF (RFC 5321 allows 512 with
// it): a server that sends more ends the session.
constexpr int smtp_reply_line_limit = 1000;

// Consumes complete lines of buffer (empty ones, and last lines without a
// code, are skipped). Returns the code of the reply whose last line ("ddd "
// and text) came, 0 while that line is still missing, -1
// when a line (complete, or the unfinished rest of the buffer) is longer
// than smtp_reply_line_limit: the buffer is then emptied. A
// "250-AUTH ..." or "250 AUTH ..." line sets mechanism to "PLAIN" or "LOGIN"
// when it lists one (PLAIN first) and leaves it otherwise; a STARTTLS line
// sets starttls to starttls_enabled.
int parse_smtp_reply(str& buffer, str& mechanism, bool& starttls, bool starttls_enabled);
// The second blank-separated word of the buffer (words also end at CR and
// LF): the base64 prompt of an AUTH LOGIN reply.
str reply_prompt(const str& buffer);
