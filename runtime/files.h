// runtime/files.h -- whole-file helpers: a file's content is one str.
// Owns:    nothing.
// Lock:    none.
// Runs on: any thread.
//
// Paths are relative to the working directory unless they begin with "/";
// backslashes are turned into "/". Files are created 0600 and directories 0700.
#pragma once

#include "runtime/str.h"

// Writes text as the whole content of path, creating missing directories; the
// content goes to a temporary file first and is renamed over path, so a crash
// never leaves half a file. True on success.
bool write_file(const str& text, const str& path);

// Creates every missing directory along path except its last component.
bool make_directories(const str& path);
