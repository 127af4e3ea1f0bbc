// webcontent/call_list_poll.h -- the two polls that keep a request open until
// something happens: "call_list" (the call-list pages, answered when the
// calls changed) and "wait_for_im" (a user's page, answered with the instant
// message that arrived). Both wait through web/long_poll_waiters.h, which
// lets ctrl_run_mutex go while they sleep.
// Owns:    nothing.
// Lock:    ctrl_run_mutex, held by the caller; released during the waits.
// Runs on: the web connection threads.
#pragma once

#include "runtime/str.h"

// Who asks for the call list, read from the session before the wait:
// level 0 sees every call, or its current domain's with domain_flag "true";
// level 1 only its domain's whatever the flag says; any other level gets an
// empty list (the calls of the tenants are not theirs to see).
struct call_list_viewer {
    int level;
    str domain_id;
};

// Waits (up to two minutes) for a call-state token other than the client's,
// then the list envelope with "<Token>%s</Token>" and the calls the viewer
// may see. session_id is looked up again after the wait: a session that
// ended meanwhile gets the empty list.
void ajax_wait_call_list(str& out, const call_list_viewer& viewer, const str& domain_flag, const str& token,
                         const str& session_id);
// The calls of the viewer as ajax_call_list_xml writes them ("<Calls></Calls>"
// for a level that may see none).
void call_list_for_viewer(str& out, const call_list_viewer& viewer, const str& domain_flag);

// Waits (up to two minutes) for instant messages to the account, then
// build_im_answer with them (empty after the time-out).
void ajax_wait_im(str& out, const str& domain_id, int account_id);
// The list envelope around "<IM>%s</IM>"; the text is escaped for XML, so a
// message cannot add elements to the answer.
void build_im_answer(str& out, int account_id, const str& domain_id, const str& text);
