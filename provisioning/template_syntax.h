// provisioning/template_syntax.h -- the brace syntax of the provisioning
// templates: finding the next directive, escaping a value for the file's
// encoding, and the plain variable expansion that profile URLs and ring-tone
// header values use (reached from sip/ and media/ through template_calls).
// Owns:    nothing.
// Lock:    none: everything works on its arguments only.
// Runs on: any thread.
#pragma once

#include <map>

#include "runtime/str.h"
#include "sip/template_hooks.h"

// The innermost pair of braces of text: the last "{" before the first "}"
// that follows some "{". Sets the plain text before it, the content between
// them trimmed of blanks, tabs, CR and LF, and the text after it; false (the
// outputs untouched) when text holds no such pair.
bool split_braced(const str& text, str& out_before, str& out_directive, str& out_after);

// The value XML-escaped when the encoding is exactly "xml", else unchanged.
str escape_for_encoding(const str& value, const str& encoding);

// Every directive replaced by the variable named by its lower-cased content
// (spaces included), or by nothing when there is no such variable.
str expand_template_variables(const str& text, const std::map<str, str>& variables);

// The entries of template_calls.
template_hooks template_entries();
