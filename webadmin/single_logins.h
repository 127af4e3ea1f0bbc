// webadmin/single_logins.h -- the logins besides the form: a trusted address
// becomes system administrator, the personal assistant console's own login
// page, and the single-request logins (HTTP Basic with `auth=basic`, and
// "post.htm" with the administrator's name and password), whose session
// lives for that one request.
// Owns:    nothing; enters and removes entries of http_session_map.
// Lock:    ctrl_run_mutex, held by the callers; released in the pauses of
//          refused credentials and redirects.
// Runs on: the web connection threads.
#pragma once

#include <map>

#include "runtime/str.h"

class http_request;

// Without a session: an address listed (one per line) in setting pw_trusted
// gets a system administrator's session and a redirect. True when it did.
bool trusted_address_login(http_request& request, const str& page);

// "pac_login.htm": a console session and a redirect to "pac_user.htm", or
// "404 Not found".
void console_login(http_request& request, const std::map<str, str>& query);

// `auth=basic` without a session: the page served for one authenticated
// request, or the 401 challenge (refused credentials after their pause).
// Always true: the request is answered.
bool basic_login(http_request& request, const str& page, const std::map<str, str>& query);

// "post.htm" without a session: the form actions of the page that `file`
// names, run as the administrator for one request; else the usage text.
void credentialed_form_post(http_request& request, std::map<str, str>& query);
