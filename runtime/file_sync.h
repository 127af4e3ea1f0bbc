// runtime/file_sync.h -- the shared flush to disk of files written with
// flush_soon: one flush of each file system every window instead of one per
// file, so saving rows at call and registration rates is not held to the rate
// at which the disk takes single flushes.
// Owns:    the file systems written since the last flush (one open directory
//          each, kept), the flusher thread (started at the first use, never
//          stopped) and the count of flushes.
// Lock:    its own standard mutex, not the process's lock type: writes happen
//          at start-up too, before the process's mutexes are switched on.
// Runs on: callers on any thread; the flushes on the flusher thread, or on the
//          caller of file_sync_now.
//
// A file written with flush_soon is renamed into place at once, so a crash of
// the process leaves the old or the new file; a power loss may lose what was
// written in the last window and the flush after it.
#pragma once

#include <sys/types.h>

#include "runtime/str.h"

// How long the flusher gathers writes before it flushes them together.
const int file_sync_window_ms = 50;

// The file just written or removed at path, and its directory, reach the disk
// with the next shared flush, within file_sync_window_ms and that flush's own time.
// The caller does not wait.
void file_sync_later(const str& path);
// The same for a file whose file system the writer knows (the device of a file
// it had open): a file system seen before is not looked up again by its path.
void file_sync_later_on(dev_t device, const str& path);

// Flushes on the caller's thread whatever is waiting, and waits for a shared
// flush under way; on return everything written before the call is on disk.
// For an orderly stop (it also runs at exit) and for tests.
void file_sync_now();

// Shared flushes made so far (those of file_sync_now included).
long file_sync_count();
