// standins/standin_log.h -- what every stand-in body uses: a log line that it
// was called, and the wait of a thread whose loop is not built yet. Goes away
// with the last stand-in.
// Owns:    nothing.
// Lock:    none.
// Runs on: the caller's thread.
#pragma once

// Log line of a stand-in call (category 0, level 8).
void standin_called(const char* name);
// The body of a thread whose loop is not built yet: logs, then waits on a
// semaphore that nothing posts. Never returns.
[[noreturn]] void standin_thread_wait(const char* name);
