// provisioning/template_syntax.h -- the brace syntax of the provisioning
// templates: the next directive is found with split_braced
// (sip/braced_variables.h, shared with the profile URLs and ring-tone header
// values below), and a value is escaped for the file's encoding here.
// Owns:    nothing.
// Lock:    none: everything works on its arguments only.
// Runs on: any thread.
#pragma once

#include "runtime/str.h"
#include "sip/braced_variables.h"

// The value XML-escaped when the encoding is exactly "xml", else unchanged.
str escape_for_encoding(const str& value, const str& encoding);
