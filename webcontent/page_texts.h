// webcontent/page_texts.h -- the page variables that put fixed and
// configurable texts into a page: translations, included templates, the
// branding settings, submit buttons, links for Basic authentication, the
// account's photo, the version, the build date and the copyright sign.
// Owns:    nothing: writes the request's page buffer.
// Lock:    ctrl_run_mutex, held by the caller.
// Runs on: the web connection threads.
#pragma once

#include "runtime/str.h"

class http_request;

// Runs the variable when name is one of this family and gives true; false
// for any other name. group is the page's dictionary group. The request has
// a session and output is on.
bool expand_page_text(http_request& request, const str& name, const str& command, const str& group);
