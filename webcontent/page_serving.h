// webcontent/page_serving.h -- answers a request for a page or file by name:
// the logo, the file store's files (templates expanded for pages, scripts and
// CSV files), 304 for a browser's current copy, 403 for a page the session may
// not see, 404 for a missing file: the web server's serve_file entry.
// Owns:    nothing.
// Lock:    ctrl_run_mutex, held by the caller (the connection thread).
// Runs on: the web connection threads.
#pragma once

#include "runtime/str.h"

class http_request;

// The page or file of that name (the request path without '/' and query);
// false after a 404.
bool serve_file(http_request& request, const str& name, const str& if_modified_since);

