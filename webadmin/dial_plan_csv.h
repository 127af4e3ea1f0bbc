// webadmin/dial_plan_csv.h -- a dial plan's entries as CSV text and back:
// one line per entry, "preference;trunk;cmc;pattern;replacement", the trunk
// by its name or as one of the marks "-", "+", "*"; and the writing of one
// entry, which the editor's rows share.
// Owns:    nothing.
// Lock:    ctrl_run_mutex, held by the caller (tables).
// Runs on: the web connection threads.
#pragma once

#include "runtime/str.h"

// The plan's entries as lines ordered by preference (as an integer, equal
// ones in row order), fields quoted where they hold ";", a double quote or a
// line break, then escaped for a single-quoted script string ("<" as "\x3c",
// so that the text cannot end the script element).
void emit_dial_plan_txt(str& out, const str& plan_id);
// Replaces the plan's entries by the lines of the text. A trunk name is the
// domain's own trunk of that name, else a global one of another domain;
// lines naming no such trunk, or without preference or pattern, are dropped.
void import_dial_plan_csv(const str& plan_id, const str& domain_id, const str& text);

// Writes the entry's cells (a new row for entry 0) and the row file, with
// the change callback; false when no row id is left.
bool write_dial_plan_entry(int entry, const str& plan_id, const str& preference, const str& trunk, const str& cmc,
                           const str& pattern, const str& replacement);
