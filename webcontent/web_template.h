// webcontent/web_template.h -- the template processor: expands the markers of
// a page, script, XML list or CSV file ("{ssi" variables, "{lng" texts,
// "{loop start" blocks) into the request's page buffer.
// Owns:    nothing: its state is the request's status, skip_count and
//          page_buffer.
// Lock:    ctrl_run_mutex, held by the caller (the web connection thread).
// Runs on: the web connection threads.
#pragma once

#include "runtime/str.h"

class http_request;

// Appends the expansion of text to request.page_buffer; group is the
// dictionary group (the file name of the template). Stops as soon as the
// request's status is not 200; an unclosed marker copies the rest unchanged.
void expand_web_template(http_request& request, str text, const str& group);
