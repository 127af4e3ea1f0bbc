// db/new_row_file.h -- the first file of a row whose file is known to be
// absent: written as an unnamed file in the table's directory and linked under
// its name once whole, so no temporary name is made, searched or renamed.
// Owns:    which form of link the system allows (learnt at the first link).
// Lock:    none of its own; the table store's caller holds the application lock.
// Runs on: the application threads.
#pragma once

#include <atomic>

#include "runtime/str.h"

enum new_row_file_result {
    new_row_file_written,    // linked under path, 0600, queued for the shared flush
    new_row_file_not_made,   // nothing written: the caller writes the file the usual way
                             // (a file already at path, a missing directory, a file
                             // system without unnamed files)
    new_row_file_failed,     // the content could not be written; logged
};

// Writes text as the file at path, which must not exist yet. A crash of the
// process before the link leaves nothing at path; the file and its name reach
// the disk with the shared flush (runtime/file_sync.h).
new_row_file_result write_new_row_file(const str& text, const str& path);

// Set once a link by the unnamed file's descriptor was refused (it needs a
// capability on older systems) and one by its /proc name worked; from then on
// every link takes the /proc name. Tests set it to take that form at once.
extern std::atomic<bool> new_row_file_links_by_proc_name;
