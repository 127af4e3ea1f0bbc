// runtime/files.h -- whole-file helpers: a file's content is one str.
// Owns:    nothing.
// Lock:    none; callers hold their half's big lock. Two writers of one path
//          are not serialised here (each writes its own temporary file, and the
//          last rename wins).
// Runs on: any thread.
//
// Paths are relative to the working directory unless they begin with "/". The
// helpers that open files, list or create directories turn backslashes into "/";
// removing and renaming use the path unchanged. Files are created 0600 and
// directories 0700 whatever the umask: pbx.xml holds passwords. Failures are
// logged in category 0 with the fixed texts below and reported to the caller.
#pragma once

#include <cstdio>

#include "runtime/str.h"

// When a written file reaches the disk itself. Both leave the old or the new
// file after a crash of the process; they differ after a power loss.
enum file_flush {
    flush_now,     // file and directory flushed before write_file returns
    flush_soon,    // flushed by the shared flush of runtime/file_sync.h, within
                   // file_sync_window_ms; the caller does not wait for the disk
};

// Writes text as the whole content of path, creating missing directories. The
// content goes to a temporary file beside path (path + ".XXXXXX", six letters
// or digits) and is renamed over path, so a crash never leaves half a file.
// True on success; on failure logs "Could not open %s for writing" or "Could
// not write %s" (level 0).
bool write_file(const str& text, const str& path, file_flush flush = flush_now);

// The name (no directory) of a temporary file that write_file left behind when
// the process died before its rename: base + "." + six letters or digits.
// Gives base, or str::null when the name is not of that form.
str temporary_file_base(const str& name);

// Something (a file, a directory, anything) exists at path.
bool file_exists(const str& path);

// Appends text to path, creating the file (0600) and missing directories.
bool append_file(const str& text, const str& path);

// The whole content, or str::null on failure (a missing file logs nothing;
// "Could not fstat %s" unless quiet). A file that yields fewer bytes than its
// size is a failure too: the result is then empty.
str read_file(const str& path, bool quiet);

// What read_file_status found.
enum read_result { read_ok = 1, read_missing = 0, read_failed = -1 };

// Like read_file, but tells a missing file (read_missing) apart from one that
// exists and cannot be read whole (read_failed: open refused, fstat failed, a
// read error or a short read). out is empty unless read_ok.
read_result read_file_status(const str& path, bool quiet, str& out);

// Unlinks path; logs "Cannot remove file %s" (level 1) unless quiet. True on success.
bool remove_file(const str& path, bool quiet);

// Renames; logs "Cannot rename file %s to %s" (level 1). True on success.
bool rename_file(const str& old_path, const str& new_path);

// Creates every missing directory along path except its last component (0700).
// False when one could not be created.
bool make_directories(const str& path);

// One line per entry (not "." and ".."), each ended by CR LF, in the order the
// system returns them: the name, and with details " dir <size>" or
// " file <size>". str::null when the directory cannot be opened.
str list_directory(const str& path, bool details);

// Size in bytes; 0 when the file cannot be opened or examined.
int get_file_size(const str& path);

// The file named by path exists and is larger than 0 bytes.
bool is_nonempty_file(const str& path);

// Trims path of blanks, tabs, CR and LF; an empty result gives false, else
// append_file(text, trimmed path).
bool append_to_file(const str& path, const str& text);

// Opens path for appending (binary), creating it 0600 and missing directories.
// Null on failure. Used by the log writer.
FILE* open_append_stream(const str& path);
