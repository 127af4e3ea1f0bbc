// email/email_log.h -- the log lines of the email code, category 4 (email).
// Owns:    nothing.
// Lock:    none.
// Runs on: any thread.
#pragma once

#include "runtime/str.h"

// Writes text at level when category 4 is switched on for it.
void log_email(int level, const str& text);
