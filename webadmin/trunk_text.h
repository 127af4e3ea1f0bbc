// webadmin/trunk_text.h -- a trunk's settings as lines of "Key: value", for
// copying between systems: the export the edit page shows and the import
// its text area sends back.
// Owns:    nothing; reads and writes `trunks` rows, the trunk's CO-line
//          accounts through trunkcalls/co_lines.h.
// Lock:    ctrl_run_mutex, held by the caller.
// Runs on: the web connection threads.
//
// The registration password is exported as "********", and an imported
// "********" leaves the stored one alone, so an unchanged export applied
// back keeps it. An imported name is checked as the form checks it.
#pragma once

#include <map>

#include "runtime/str.h"

struct http_session;

// The lines of the trunk, each ending in CR LF, values as stored; empty when
// the row does not exist.
str emit_trunk_txt(int trunk_id);
// The form action: applies the field "text" to the trunk of the field
// "trunk" when it belongs to the session's domain; otherwise one log line
// and nothing changed.
void save_trunk_text(http_session& session, const std::map<str, str>& fields);
// Applies the lines to an existing trunk, each known key written (and sent
// to the core) at once; the CO lines are set after the last line, so a text
// without a "Colines" line removes them.
void import_trunk_text(int trunk_id, const str& text, http_session& session);
