// apis/tapi_actions.h -- the actions a TAPI client sends inside its x-tapi
// subscription: MakeCall starts a click-to-dial call that tags its legs with
// the client's line, Drop ends the call of a line, CloseCall tells the
// clients that a line closed. Nothing is answered: the request itself was
// answered 200 before its body came here.
// Owns:    nothing.
// Lock:    ctrl_run_mutex, held by every caller.
// Runs on: the HTTP worker (bus events).
#pragma once

#include "calls/tapi_hooks.h"
#include "runtime/str.h"

// The value of the body's line of that name (matched without case), trimmed
// of blanks, tabs, CR and LF; empty when absent.
str tapi_body_value(const str& body, const char* name);
// The dialable characters of the text: every digit, and a '+' while nothing
// has been kept yet.
str tapi_clean_number(const str& text);

// Runs the body's action for the subscription row (registration_id).
void process_tapi_request(int registration_id, const str& body);
void tapi_make_call(int registration_id, const str& body);
void tapi_drop_call(int registration_id, const str& body);
void tapi_close_line(int registration_id, const str& body);

// The entries of the call model's TAPI table.
tapi_hooks tapi_entries();
