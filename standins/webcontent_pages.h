// standins/webcontent_pages.h -- stand-in for the template loops, which the
// template processor reaches but which are not built yet (every loop type is
// unknown).
// Owns:    nothing.
// Lock:    ctrl_run_mutex, held by the callers.
// Runs on: the web connection threads.
#pragma once

#include "runtime/str.h"

class http_request;

// Expands the body once per row of the loop's list (stand-in: logs "Unknown
// loop type %s" and writes nothing).
void expand_web_loop(http_request& request, const str& arguments, const str& body, const str& group);
