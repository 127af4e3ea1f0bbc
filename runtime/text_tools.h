// runtime/text_tools.h -- word lists, counters held as text, a tolerant search
// for one XML element, numeric character references for HTML email, and a
// hash of a text.
// Owns:    nothing; no state, no lock, no failure.
// Runs on: any thread.
#pragma once

#include <cstdint>
#include <list>
#include <set>

#include "runtime/str.h"

// True when word equals (byte for byte) one of the space-separated words of
// list (str::field at ' '); an empty list contains every word.
bool list_contains_word(const str& word, const str& list);
// The elements in order, a single space before each one once the text is not
// empty (so an empty first element adds nothing, an empty later one a space).
str join_words(const std::list<str>& words);
str join_words(const std::set<str>& words);
// The non-empty pieces between separator bytes, in order / once each, sorted.
std::list<str> split_to_list(const str& text, char sep);
std::set<str> split_to_set(const str& text, char sep);
// Field index of text split at runs of sep (separators before the first field
// skipped, several in a row count as one); empty past the last field.
str field_of_runs(const str& text, int index, char sep);

// The decimal number at the end of text plus one: 129 -> 130, 999 -> 1000,
// ext19 -> ext20, "" -> 1. A text that does not end in a digit, or whose
// trailing 9s follow a non-digit (ext9), comes back unchanged.
str increment_number_text(const str& text);
// Milliseconds as decimal text to whole seconds, halves up: 1499 -> 1, 1500 -> 2.
int ms_text_to_seconds(const str& text);

// Inner text, lower-cased, of the first element <tag ...>...</tag> of the
// lower-cased text; str::null when a part is missing. The tag is used as given
// (upper-case letters never match) and also matches longer tag names.
str get_element_text(const str& text, const str& tag);

// Every multi-byte UTF-8 sequence as "&#<code point>;"; other bytes unchanged.
str html_encode_utf8(const str& text);

// FNV-1a (32 bits) of the bytes; reads them without marking the block exposed.
// For tables and orders that only need the same value for the same bytes: a
// chosen collision costs a byte comparison, never a wrong match.
uint32_t text_hash(const str& text);
