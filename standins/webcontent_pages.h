// standins/webcontent_pages.h -- stand-ins for the page variables that the
// template processor reaches but that are not built yet: the feature tests
// (only "linux", always, and "root", a system administrator's session) and
// the loops (every loop type is unknown).
// Owns:    nothing.
// Lock:    ctrl_run_mutex, held by the callers.
// Runs on: the web connection threads.
#pragma once

#include "runtime/str.h"

class http_request;

// Whether the feature is on for the request's session.
bool feature_test(http_request& request, const str& feature);
// Expands the body once per row of the loop's list (stand-in: logs "Unknown
// loop type %s" and writes nothing).
void expand_web_loop(http_request& request, const str& arguments, const str& body, const str& group);
