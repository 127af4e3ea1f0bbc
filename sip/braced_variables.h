// sip/braced_variables.h -- variables in braces: the innermost "{name}" of a
// text, and the plain replacement of every one by its variable, which the
// profile URLs of the SIP stack, the ring-tone header values of the call
// ports and the provisioning templates above them share.
// Owns:    nothing.
// Lock:    none: everything works on its arguments only.
// Runs on: any thread.
#pragma once

#include <map>

#include "runtime/str.h"

// The innermost pair of braces of text: the last "{" before the first "}"
// that follows some "{". Sets the plain text before it, the content between
// them trimmed of blanks, tabs, CR and LF, and the text after it; false (the
// outputs untouched) when text holds no such pair.
bool split_braced(const str& text, str& out_before, str& out_directive, str& out_after);

// Every "{name}" replaced by the variable of the lower-cased name (spaces
// included), or by nothing when there is no such variable.
str expand_braced_variables(const str& text, const std::map<str, str>& variables);
