// standins/housekeeping.h -- stand-in for the housekeeping thread's daily jobs
// until it lands: it does the first step only (ten seconds after start the
// large tables are loaded, then ten seconds more) and then waits. The
// housekeeping unit with the quarter-hour wake-ups, the automatic reboot and
// the daily jobs replaces it.
// Owns:    nothing.
// Lock:    as the callers hold it (none while it sleeps; the load takes
//          ctrl_run_mutex).
// Runs on: the housekeeping thread.
#pragma once

// The housekeeping thread's body; never returns.
[[noreturn]] void run_housekeeping();
