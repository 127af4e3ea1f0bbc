// webcontent/console_state.h -- the attendant console's answers ("waccalls"):
// the full state for the token "start" (which also fixes the accounts the
// console watches), and otherwise the partial answer after a long-poll wait
// with the updates queued for its session.
// Owns:    nothing; sets the console fields of the session.
// Lock:    ctrl_run_mutex, held by every caller; the wait lets it go while it
//          sleeps, so the session is found again by id afterwards.
// Runs on: the web connection threads.
#pragma once

#include "runtime/str.h"

// How long a console request waits for a change.
inline constexpr int console_wait_ms = 120000;

// The answer to "waccalls" with the token; false when the session does not
// exist, before or after the wait (nothing to answer).
bool ajax_console_state(str& out, int account_id, const str& domain_id, const str& session_id, const str& token,
                        int wait_ms = console_wait_ms);
// The full answer; the token (the session id) is left out when empty.
void build_console_full_state(str& out, int account_id, const str& domain_id, const str& token);
// The partial answer: type, the session id as token, and the session's queued
// updates when it has any; renews the session's last poll time.
void build_console_partial_update(str& out, const str& session_id);
