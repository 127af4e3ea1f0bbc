// webcontent/status_variables.h -- the page variables of the status pages:
// local time, uptime and memory, web sessions and threads, call and record
// counts, email delivery, free disk space, SIP packet counts, usage peaks,
// the in-memory log, the call objects and registration and account counts.
// The figures of the folders above webcontent/ come through
// webcontent/status_figure_hooks.h.
// Owns:    nothing: writes the request's page buffer.
// Lock:    ctrl_run_mutex, held by the caller; `rlog` takes log_mutex while it
//          walks the stored lines, and nothing logs meanwhile.
// Runs on: the web connection threads.
//
// The in-memory log and the call objects cover every domain: `rlog` and
// `call_objects` write nothing below the system administrator.
#pragma once

#include <cstdint>

#include "runtime/str.h"

class http_request;

// Runs the variable when name is one of this family and gives true; false
// for any other name. group is the page's dictionary group. The request has
// a session and output is on.
bool expand_status_variable(http_request& request, const str& name, const str& command, const str& group);

// "%d days %02d:%02d:%02d" of the whole seconds.
str format_uptime_span(int64_t seconds);
// "%d%%": available blocks times 100 over total blocks (unsigned 64-bit);
// empty when the file system reports no blocks.
str format_free_share(uint64_t available_blocks, uint64_t total_blocks);
