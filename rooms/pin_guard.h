// rooms/pin_guard.h -- wrong PINs counted per mailbox and per conference room
// across calls and callers, so that a PIN cannot be guessed by calling again:
// after three attempts on a target, each further one waits before it is
// checked (5 s, doubling up to 5 minutes) until ten minutes pass without an
// attempt or a right PIN is typed; twenty
// wrong ones within an hour make a system event notice that names the target
// and the callers. A right PIN clears the target.
// Owns:    the process-wide map of guarded targets (only those with attempts
//          in the last hour), each with its attempt count, the times of its
//          wrong attempts and their callers.
// Lock:    ctrl_run_mutex, held by the callers (the call scripts).
// Runs on: the application threads.
//
// Times are milliseconds of the monotonic clock (pin_guard_now_ms), given by
// the caller so that the rules can be checked without waiting.
#pragma once

#include <cstdint>

#include "runtime/str.h"

// Attempts that make the next one wait, the first wait, its cap, the window
// of the wait and the window and count of the notice.
const int pin_guard_free_attempts = 3;
const int64_t pin_guard_first_delay_ms = 5000;
const int64_t pin_guard_longest_delay_ms = 300000;
const int64_t pin_guard_delay_window_ms = 600000;
const int64_t pin_guard_notice_window_ms = 3600000;
const int pin_guard_notice_count = 20;

// The target's text of a mailbox ("mailbox <name>") and of a room ("room
// <name>"), by account.
str pin_guard_mailbox(int account_id);
str pin_guard_room(int account_id);
// A complete PIN is about to be checked: counts the attempt and returns how
// long it waits first (0 for the first three). The attempt counts at once,
// so that calls trying in parallel wait longer each.
int64_t pin_guard_attempt(const str& target, int64_t now_ms);
// The attempt was wrong: noted with the caller for the notice, which goes out
// (and is logged) when the hour holds the twentieth wrong attempt since the
// last notice.
void pin_guard_wrong(const str& target, const str& caller, int64_t now_ms);
// The attempt was right: the target's count starts again.
void pin_guard_right(const str& target);
// The monotonic clock in milliseconds.
int64_t pin_guard_now_ms();
// Forgets every target (tests).
void pin_guard_clear();
