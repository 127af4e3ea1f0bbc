// runtime/regex.h -- the small regular-expression engine of dial plans, number
// rewriting, NAPTR records and call scripts, and ENUM domain names.
// Owns:    nothing: the capture state belongs to each call; the only shared
//          object is the empty variables map of the two-argument regex_replace,
//          built on first use and never written.
// Lock:    none.
// Runs on: any thread.
//
// The pattern is interpreted on every call, without a compiled form and without
// backtracking: a quantifier stops as soon as the rest of the pattern matches,
// a group is matched on its own, and the first alternative that matches wins.
// Every call has a budget of matching steps; a pattern whose cost explodes on
// the given text (nested quantifiers on a long text) runs out of it and then
// matches nothing, so no outside pattern or text can hold a thread.
#pragma once

#include <map>

#include "runtime/str.h"

// Characters the caller maps to texts: "\x" in a replacement inserts the text
// for x (or x itself when the map has none).
typedef std::map<char, str> regex_variables;

// The match budget of one call: atom tries and pattern walks together.
constexpr int regex_step_limit = 1000000;

// Expression in the form of the NAPTR regexp field: delimiter, pattern,
// delimiter, replacement, delimiter, flags (only "i" counts). str::null when the
// pattern does not match; the matched text when the replacement is empty (the
// whole expression is then the pattern); else the replacement with "\1".."\9"
// filled from the groups.
str regex_replace(const str& text, const str& expression, const regex_variables& variables);
str regex_replace(const str& text, const str& expression);

// The matched text of a plain pattern (no delimiters), or str::null.
str regex_search(const str& text, const str& pattern, bool nocase);

// RFC 3761 domain of a telephone number: the digits reversed, each followed by
// ".", then the suffix. str::null when the number holds an ASCII letter; other
// characters (and a leading "+") are skipped.
str enum_domain(const str& number, const str& suffix);
// The ENUM domain of the user part of a URI under its host: "+49" at host h
// gives 9.4.h; empty when the user holds a letter.
str make_enum_domain(const str& user, const str& host);
