// webcontent/template_loops.h -- the loop blocks of the user portal's
// templates: the body repeats once per row of the user's missed, dialled or
// received calls, or of an address-book search by keypad digits. Each row's
// fields go into session variables, which the body prints (through varh, so
// that a caller's name cannot add markup).
// Owns:    nothing; writes the session's variables of the rows.
// Lock:    ctrl_run_mutex, held by the caller (the template processor).
// Runs on: the web connection threads.
#pragma once

#include "runtime/str.h"

class http_request;

// arguments: the loop's type ("missed", "dialed", "received" or "adrbook")
// and, for the address book, the row limit (20 when 0 or absent). The body
// is expanded into the page buffer once per row; an unknown type is logged
// and writes nothing.
void expand_web_loop(http_request& request, const str& arguments, const str& body, const str& group);
