// webcontent/page_variables.h -- the page variables of the "{ssi" markers:
// the conditionals that open and close suppressed regions, the session
// requirement, the unknown-name log line, `permission` and `allow`, and the
// dispatch to the families of variables (webcontent/session_values.h,
// page_texts.h, navigation_menus.h, status_variables.h) and to the delegated
// fragments (page_fragment_hooks.h); the escapes that variables use.
// Owns:    nothing: writes the request's page buffer, skip_count and status
//          and the session's variables.
// Lock:    ctrl_run_mutex, held by the caller.
// Runs on: the web connection threads.
#pragma once

#include "runtime/str.h"

class http_request;

// Runs the command of one marker (its name and arguments, blank-separated).
// 1 tells the template processor to drop the attribute around the marker
// (a failed selection test), else 0.
int expand_web_variable(http_request& request, const str& command, const str& group);

// A backslash before every double quote and backslash.
str backslash_escape(const str& text);
// '"', '<', '>', '&', '\'' and bytes 0x00-0x1F as a backslash and three octal
// digits; all other bytes unchanged.
str octal_escape(const str& text);
