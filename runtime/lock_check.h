// runtime/lock_check.h -- the check that the caller of an entry point holds
// the big lock its header names (srv_run_mutex, ctrl_run_mutex). Active in
// the sanitizer and Debug builds, where the tests run (CMake option
// PBX_LOCK_CHECKS, written to the generated runtime/lock_checks_config.h); in
// Release each check compiles to nothing.
// While the mutexes are off (start-up, and the single-threaded tests) every
// check passes, as the locks themselves do nothing then.
// Owns:    nothing.
// Lock:    none: it only reads the lock's holder.
// Runs on: any thread.
#pragma once

#include "runtime/lock_checks_config.h"
#include "runtime/timeout.h"

#ifdef PBX_LOCK_CHECKS

// Writes "ALERT: Lock not held: <function> needs <lock>" to the log file and
// standard error, then aborts: a missing lock is a fault of the caller.
[[noreturn]] void lock_not_held(const char* function, const char* lock);

inline void expect_srv_run_mutex(const char* function = __builtin_FUNCTION())
{
    if (!mutexes_disabled && !srv_run_mutex.held_by_caller())
        lock_not_held(function, "srv_run_mutex");
}

inline void expect_ctrl_run_mutex(const char* function = __builtin_FUNCTION())
{
    if (!mutexes_disabled && !ctrl_run_mutex.held_by_caller())
        lock_not_held(function, "ctrl_run_mutex");
}

#else

inline void expect_srv_run_mutex() {}
inline void expect_ctrl_run_mutex() {}

#endif
