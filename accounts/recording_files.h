// accounts/recording_files.h -- the names of an extension's recordings and
// removing a recording that a table cell names.
// Owns:    nothing.
// Lock:    none of its own; callers hold ctrl_run_mutex.
// Runs on: the application threads.
//
// Cells name recordings relative to the working directory ("recordings/
// msg5.wav"). A cell is outside input (imports, forms), so the cascades that
// delete accounts remove only files that stay inside recordings/.
#pragma once

#include "runtime/str.h"

// Removes the file when the path is relative, starts with "recordings/", has
// no ".." component and its directory, symbolic links resolved, lies inside
// recordings/; a missing file or an empty path is quietly ignored. Any other
// path is logged (category 0, level 3) and left alone. True when removed.
bool remove_recording_file(const str& path);

// "recordings/name<account>.wav": the extension's recorded name.
str recorded_name_file(int account_id);
// "recordings/personal<account>-<word>.wav": one personal greeting.
str personal_greeting_file(int account_id, const str& word);
