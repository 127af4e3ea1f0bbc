// webcontent/pac_state.h -- the personal assistant console's state answers:
// the own extension (<Me>) and each watched extension (<Ex>) with its calls,
// forwarding and queue membership ("pacusers" at once, "paccalls" after a
// long-poll wait for a change of a watched account), and the console's
// do-not-disturb switch ("pacdnd"). Every value is XML-escaped.
// Owns:    nothing; sets the session's watched accounts on its first wait;
//          writes the own extension's `dnd`.
// Lock:    ctrl_run_mutex, held by every caller; the wait lets it go while it
//          sleeps, so the session is found again by id afterwards.
// Runs on: the web connection threads.
#pragma once

#include "runtime/str.h"

// The whole state of the account; the token closes it when not empty.
// Account 0: the envelope and the token only.
void build_user_portal_state_xml(str& out, int account_id, const str& domain_id, const str& token);
// The answer to "paccalls": waits for a change of a watched account (or the
// time-out), then the whole state with the session id as token. False when
// the session does not exist, before or after the wait.
bool ajax_user_portal_state(str& out, int account_id, const str& domain_id, const str& session_id,
                            int wait_ms = 120000);
// Switches the account's do-not-disturb ("true" to "false", anything else to
// "true"); the empty list as answer.
void ajax_set_dnd(str& out, int account_id, const str& domain_id);
