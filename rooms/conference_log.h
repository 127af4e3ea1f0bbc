// rooms/conference_log.h -- the log lines of the conference script
// (category 3, the call scripts' category).
// Owns:    nothing.
// Lock:    none of its own (the log's).
// Runs on: the application threads.
#pragma once

#include "runtime/log.h"

// One line at the level, when that level is logged: a ready text, or a
// str::format pattern and its arguments, formatted only then.
template <typename... args_t>
void conference_log(int level, const args_t&... args)
{
    log_at(3, level, args...);
}
