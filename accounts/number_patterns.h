// accounts/number_patterns.h -- the glob patterns that settings hold to pick
// accounts and numbers (who may watch a dialog, use a star code, page a
// group...), and the dial characters.
// Owns:    nothing.
// Lock:    none for match_pattern and the dial characters; match_uri_pattern
//          reads the domains under ctrl_run_mutex, held by the caller.
// Runs on: any thread.
//
// Pattern language, byte for byte and case-sensitive:
//   $      one dial character: 0-9 # * + -
//   %      a run of dial characters, possibly empty
//   *      a run of any characters, possibly empty
//   ?      any one character
//   [...]  one character of the set; "a-c" is a range whose upper end must be
//          above its lower end; the set ends at the first "]", no escapes
//   \c     the character c; a "\" that ends the pattern matches the end
//   other  itself
// Callers holding a list of patterns split it themselves.
#pragma once

#include "runtime/str.h"

class sip_uri;

// Texts from SIP reach the matcher: a text or a pattern over this many bytes
// matches nothing, which with the memo below keeps every match small.
const int match_pattern_max_length = 1024;

// Whether the whole text matches the whole pattern. Backtracking at "*" and
// "%" is shortest run first, and a run start that failed once is not tried
// again, so a match takes at most 2 x (text length + 1) x (pattern length + 1)
// steps; one without "*" and "%" allocates nothing.
bool match_pattern(const str& text, const str& pattern);
// The same, also giving the number of steps the match took (one step per
// pattern position visited), for the tests and benchmarks of that bound.
bool match_pattern_counted(const str& text, const str& pattern, long& out_steps);

// entry "t:<pattern>": the URI's host leads to the domain under find_domain and
// its user part matches the pattern. Any other first field gives false.
bool match_uri_pattern(const sip_uri& uri, const str& entry, int domain_id);

// A digit or one of "*", "#", "+", "-" and ".".
bool is_dial_char(char c);
// Not empty and made only of dial characters.
bool is_dial_string(const str& text);
