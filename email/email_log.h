// email/email_log.h -- the log lines of the email code, category 4 (email).
// Owns:    nothing.
// Lock:    none.
// Runs on: any thread.
#pragma once

#include "runtime/log.h"

// Writes a line at level when category 4 is switched on for it: a ready text,
// or a str::format pattern and its arguments, formatted only then.
template <typename... args_t>
void log_email(int level, const args_t&... args)
{
    log_at(4, level, args...);
}
