// webadmin/login_form.h -- the browser login: the login form of a session not
// logged in, the restore of a remembered login from its cookie, and the
// logout pages.
// Owns:    nothing; creates, changes and resets entries of http_session_map.
// Lock:    ctrl_run_mutex, held by the callers; released during the pause
//          after a refused login and before every redirect.
// Runs on: the web connection threads.
#pragma once

#include <map>

#include "runtime/str.h"

class http_request;

// The login form (fields login_account, login_password, login_type, lang,
// login_extension, login, login_cookie) for the request's level-4 session:
// a redirect to the start page of the new level, or the login page again.
void process_login_form(http_request& request, const std::map<str, str>& query);

// Without a session: a remembered-login cookie (webadmin/remembered_login.h)
// that verifies, is neither expired nor ended, and whose level the account's
// row still allows becomes a session under a new id, with a redirect to the
// level's start page that renews the cookie. True when it did; a cookie
// that does not verify counts as a failed login and pauses.
bool restore_remembered_login(http_request& request);

// "logout.htm" or "pac_logout.htm": serves "login.htm" (the console's own
// "pac_logout.htm"), expanded while still logged in, then removes the
// session and ends every remembered login of its account.
void process_logout(http_request& request, const str& page);

// The kind word of a level in remembered-login cookies; empty for level_none.
// (The start page of a level: session_start_page, accounts/http_session.h.)
str session_kind_word(int level);
