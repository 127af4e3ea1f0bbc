// standins/web.h -- stand-in for the parts of the web server that are not
// built yet: the console waiters, which only count the call-state token, and
// the answer to a request for a file that no part serves yet.
// Owns:    call_state_token.
// Lock:    ctrl_run_mutex, held by the callers.
// Runs on: main at start-up; the web connection threads.
#pragma once

#include "runtime/str.h"

// Wakes the web sessions waiting for state changes of the account's domain
// (stand-in: logs only).
void post_state_change(int account_id, int domain_id, const str& xml, const str& kind);

// Advances the call-state token and wakes the web requests that wait for a
// change of call states (stand-in: the token only).
void post_call_state_change();
extern int call_state_token;

// What answers a request for a file of a part of the web server not built
// yet (the certificate, backup and domain export downloads): the error
// page's status line and message.
struct unbuilt_web_answer {
    str status_text;
    str message;
};
unbuilt_web_answer answer_unbuilt_web_file(const str& file);
