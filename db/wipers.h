// db/wipers.h -- the wiper list: temporary files registered under a context
// (a conference room's key, "record" for call recordings) in the table
// `wipers`, deleted together when the context ends, and all but the
// recordings when the process starts.
// Owns:    nothing: the table `wipers` is one of the schema's tables
//          (columns "context", "name", "info").
// Lock:    the application lock (ctrl_run_mutex), as for every table.
// Runs on: the application threads; run_wipers at start-up.
#pragma once

#include "db/schema.h"
#include "runtime/str.h"

// Registers the file path under context; a path has at most one row.
void add_wiper(const str& context, const str& path);

// Rows can arrive from outside (configuration documents), so the two removals
// below delete only relative names without a ".." component whose directory,
// symbolic links resolved, lies inside the working directory; any other name
// is logged (category 0, level 2) and its row dropped all the same.

// Deletes every file registered under context (a failure is logged) and its row.
void wipe_context(const str& context);

// Deletes every registered file whose context is not "record", then empties
// the table, the rows of recordings included (their files stay).
void run_wipers();
