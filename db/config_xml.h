// db/config_xml.h -- the configuration document: a whole configuration as one
// XML text of commands (set a setting, empty a table, write a row, delete the
// files under a directory), its writer for the tables and its applying.
// Owns:    nothing; it reads and writes the schema's tables and the settings.
// Lock:    the application lock (ctrl_run_mutex), held by every caller; the
//          settings are read and written under the settings store's own lock.
// Runs on: the HTTP worker (a downloaded document), main (the default
//          configuration at start), the pbxdb test tool.
//
// Elements are matched by their local name (a namespace prefix dropped)
// without regard to case. Applying is lenient on purpose: what cannot be
// applied (an unknown table, key, column, row 0, a cut-off element) is
// skipped, and what was applied before stays applied.
#pragma once

#include "runtime/str.h"

// The commands that recreate the 19 configuration tables, in the document's
// order: `DeleteTable` and one `SetEntry` per row for each (table::export_xml).
str export_tables_xml();

// Applies the content of one `Config` element, command by command, in
// document order. Each applied `SetSetting` saves the settings file.
void apply_configuration(const str& commands);

// Applies every top-level `Config` element of a document, in order; other
// top-level elements (the declaration among them) are ignored.
void apply_configuration_elements(const str& document);

// Deletes every file under the directory path, recursively, keeping the
// directories themselves and leaving directories whose names begin with "."
// alone. The path comes from outside: only a relative path of plain names
// inside the working directory is taken, and no symbolic link is followed on
// the way down; anything else is refused with a log line. Failed deletions
// are skipped quietly. False when the path was refused.
bool delete_directory_files(const str& path);
