// email/smtp_address.h -- the envelope address of a From or To value, as
// MAIL FROM and RCPT TO take it.
// Owns:    nothing.
// Lock:    none.
// Runs on: any thread.
#pragma once

#include "runtime/str.h"

// Empty stays empty; a text beginning with "<" is kept; else "<text>".
str angle_address(const str& text);
// The bracketed address of "Name<a@b>", "\"Name\" a@b" or "a@b": the last
// "<...>" pair, else the whole text (after a quoted name) in brackets.
str envelope_address(const str& text);
