// accounts/validators.h -- checks of names typed into the web forms and the
// external interfaces, and the duration texts of the call-record age limit.
// Owns:    nothing.
// Lock:    none: pure functions of their arguments.
// Runs on: any thread.
#pragma once

#include "runtime/str.h"

// A domain name already lower-cased: letters a-z and digits anywhere; "." not
// first and not after "."; "-" neither first nor last nor beside a ".". A
// trailing "." is allowed; the empty text is not.
bool is_valid_domain_name(const str& name);
// A character of a trunk or dial-plan name: A-Z, a-z, 0-9, space, "-", "_",
// "+" and ".".
bool is_valid_name_char(char c);
// A name an account may be known by: "+" followed by digits only, or lower-case
// letters, digits, "_", "+", "-" and "."; not empty.
bool is_valid_alias_name(const str& name);
// "2w", " 3 d ", "45": a number with an optional unit s, m, h, d or w (lower
// case only) in seconds; anything unreadable counts as 0.
int parse_duration_seconds(const str& text);
