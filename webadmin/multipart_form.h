// webadmin/multipart_form.h -- "multipart/form-data" bodies: split into one
// field map (name to value, binary values kept) and handed to the form
// actions as a form-encoded body would be.
// Owns:    nothing.
// Lock:    ctrl_run_mutex, held by the caller (the web connection thread).
// Runs on: the web connection threads.
#pragma once

#include <map>

#include "runtime/str.h"

class http_request;

// Splits the body by the boundary. Text fields lose blanks and tabs at both
// ends; parts that carry a file name are kept byte for byte. False when the
// body lacks its end marker.
bool split_multipart_body(const str& body, const str& boundary, std::map<str, str>& out_fields);

// The fields of the body, then process_form for the page; a body without its
// end marker gets "400 Bad Request".
void process_multipart_form(http_request& request, const str& page, const str& body, const str& boundary);
