// distribution/group_member_from.h -- the From text of the legs a group call
// (hunt group, ACD queue) starts towards its members: the caller's From with
// its display name set by the group's mode and display text.
// Owns:    nothing; reads `from`, `to` and `cmc` of the call object (cobjs).
// Lock:    ctrl_run_mutex, held by every caller.
// Runs on: the application threads (the group scripts).
#pragma once

#include "runtime/str.h"

// The caller's From of the call object with its display name set by mode:
// "display", "name", "number", "cmc1", "id" or empty (unchanged), any other
// text a template for expand_from_template. URI and parameters stay the
// caller's.
str group_member_from(int call_object, const str& display, const str& mode);

// The template with "$f" (caller's user part), "$t" (user part of the call's
// `to`), "$g" (the display text), "$c" (the call's cmc) and "$$" ("$")
// replaced; a "$" with any other character drops out with it, a "$" at the
// very end drops out alone.
str expand_from_template(int call_object, const str& display, const str& text);
