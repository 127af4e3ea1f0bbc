// frame/default_document.h -- the default configuration named by --default,
// applied at the first start as one step: a start has all of it or none.
// Before the apply, a mark file lists the row files that the tables held and
// keeps a copy of the settings file; it is removed once the apply has been
// written. A start that finds the mark (the process died during the apply)
// removes every row file the apply made, puts the settings file back and
// removes the mark, so the tables are without domains again and the document
// is applied anew.
// Owns:    the mark file and the settings copy beside it in the working
//          directory.
// Lock:    none: start-up only, before the threads.
// Runs on: main (the configuration load).
#pragma once

// Undoes an apply that did not finish, before the settings and the tables
// are read; false when there was nothing to undo.
bool default_document_undo_unfinished();

// The log line of the undo, once the log is set up (nothing when none was
// made).
void default_document_log_undo();

// restore_default_configuration between writing the mark and removing it.
// The result of the restore.
bool default_document_apply();
