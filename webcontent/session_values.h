// webcontent/session_values.h -- the page variables that move values between
// the web session, the settings and the tables on one side and the forms on
// the other: printing session variables with the escape their place needs,
// the selection tests ("checked", "selected"), loading a row or the settings
// into the session, and removing an alias.
// Owns:    nothing: writes the request's page buffer and the session's
//          variables; `delete_user_alias` deletes an alias row.
// Lock:    ctrl_run_mutex, held by the caller.
// Runs on: the web connection threads.
//
// Secrets stay with the system administrator: below level 0, `load` writes
// "********" for a secret column and copies no secret setting, `rvar` writes
// "********" for a secret setting, `rsel` never selects on one and `dbsel`
// compares a secret cell as "********".
#pragma once

#include "runtime/str.h"

class http_request;

// Runs the variable when name is one of this family: true, with the result
// for the template processor in out_result (1: a selection test failed and
// the attribute around the marker goes). False for any other name. The
// request has a session and output is on.
bool expand_session_value(http_request& request, const str& name, const str& command, int& out_result);
