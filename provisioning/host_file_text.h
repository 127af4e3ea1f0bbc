// provisioning/host_file_text.h -- reading the host's configuration files:
// whole files under the host-administration root, their lines and words.
// Owns:    nothing.
// Lock:    none.
// Runs on: the caller's thread (the settings load).
//
// A line is cut at LF with a trailing CR dropped. Word k is the k-th field
// of a line split at runs of blanks, leading blanks skipped; words are
// compared and stored trimmed of blanks, tabs, CR and LF.
#pragma once

#include <vector>

#include "runtime/str.h"

// The file host_path under the root; empty when it is missing or unreadable
// (nothing is logged).
str read_host_admin_file(const char* host_path);

std::vector<str> host_file_lines(const str& text);

// Word k, untrimmed; empty when the line has fewer words.
str host_line_word(const str& line, int k);
// Word k trimmed of blanks, tabs, CR and LF.
str host_line_word_trimmed(const str& line, int k);
// The text from word k to the end of the line; empty when there is none.
str host_line_words_from(const str& line, int k);
str host_text_trimmed(const str& text);
