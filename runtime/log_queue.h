// runtime/log_queue.h -- the hand-over between log_message and the log writer
// (private to runtime/log.cpp and runtime/log_writer.cpp).
// Lock:    log_mutex, held by both sides.
#pragma once

#include "runtime/log.h"

// Appends the entry to the writer queue and posts the writer semaphore.
void log_queue_entry(const log_entry& entry);

// Stores a line the writer already echoed itself: memory and file get it, the
// echo does not get it twice.
void log_message_echoed(int level, const str& text, walltime time);
