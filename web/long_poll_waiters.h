// web/long_poll_waiters.h -- the web requests that wait for a change: the
// call-state waiters (answered with the change token), the instant-message
// waiters (answered with the messages for their account) and the console
// state waiters (answered with the updates queued in their web session).
// A waiter releases ctrl_run_mutex while it sleeps on a semaphore of its
// own; the code that changes calls, registrations, parking and extensions
// posts here, which queues the update and wakes the matching waiters. Every
// answer waits a random pause after the wake-up, so changes posted during it
// go into the same answer.
// Owns:    call_state_waiters, im_waiters, state_waiters, each guarded by its
//          own mutex, and the call-state token (under the call-state mutex).
// Lock:    every entry point expects ctrl_run_mutex held once by the caller.
//          The list mutexes are taken after ctrl_run_mutex and never two
//          together; the waits let ctrl_run_mutex go while they sleep and
//          hold it again when they return.
// Runs on: the web connection threads (waits); any application thread that
//          holds ctrl_run_mutex (posts).
#pragma once

#include "runtime/str.h"

// The call-state token: the decimal count of call-state changes since the
// process started ("0" until the first).
str call_state_token();
// Counts a change of call states and wakes every call-state waiter.
void post_call_state_change();
// Waits until the token differs from the client's (at once when it already
// does) or the time-out passes, then the answer pause of 1000 to 1499 ms;
// the token then current.
str wait_for_call_state_change(int timeout_ms, const str& client_token);

// Waits for messages to the account until one arrives or the time-out
// passes, then the answer pause of 1000 to 1499 ms; the messages delivered
// meanwhile, one after the other (empty: none).
str wait_for_im(int timeout_ms, int account_id);
// Appends the text to every waiter of the account and wakes it; false when
// nobody waits for the account (the message is then not delivered).
bool deliver_im(int account_id, const str& text);

// Queues the update (kind "extensions", "calls" or "orbit") in every console
// session of the domain that watches the account and has waited before (also
// while it is between two waits), and wakes its waiters. Nothing while
// setting web_console_disabled is "true".
void post_state_change(int account_id, int domain_id, const str& xml, const str& kind);
// Whether a console session of the domain watches the account (one that
// post_state_change would queue an update for).
bool state_change_watched(int account_id, int domain_id);
// The console's wait: false at once when the session does not exist (logged
// as a warning). Unless updates are queued for the session already, waits
// until one is posted or the time-out passes; then the answer pause of 500
// to 999 ms. True when the session still exists after the wait; its queued
// updates are then read under ctrl_run_mutex, which the caller holds again.
bool wait_for_state_change(int timeout_ms, int domain_id, const str& session_id);
// Appends the text to the session's queued text of the kind and marks it
// pending, while its last full-state poll is less than 180 s old; an unknown
// kind marks it pending only. The caller holds state_waiters_mutex too
// (post_state_change does).
void set_notification_content(const str& session_id, const str& text, const str& kind);
// Empties the session's queued texts and clears its pending mark.
void clear_notification_content(const str& session_id);
// Wakes the waiters of a session that was just removed, so that their
// requests end (answered as ended) instead of holding a thread to the time-out.
void wake_session_waiters(const str& session_id);

// The entries listed now (a request that waits or sleeps its answer pause).
int call_state_waiter_count();
int im_waiter_count();
int state_waiter_count();
