// runtime/text_layout.h -- the two line-layout routines of email and calendar texts.
// Owns:    nothing; no state, no lock.
// Runs on: any thread.
#pragma once

#include "runtime/str.h"

// Folds text into lines of at most width characters: a line breaks at its last
// space from index width - 1 down to 2, else after width characters; every
// continuation line starts with two blanks. Lines are joined by CRLF. Callers
// use 60; a width below 3 is taken as 3, as smaller ones could not shorten the rest.
str fold_lines(const str& text, int width);

// Wraps every line of text at width, keeping its indent (and two more on the
// later lines of a "- " or "o " bullet); every output line ends with CRLF.
// A word longer than the room is written whole, with the log line
// "Warning: Line break for %s was not possible". Callers use 72.
str wrap_paragraphs(const str& text, int width);
