// web/click_to_dial_pages.h -- "remote_call.htm" and "pac_remote_call.htm":
// pages that start a click-to-dial call before they are shown. A logged-in
// session calls from its own account; without one the query names the
// account (`user`) and the request carries its web password (Basic header,
// else the query's `auth`).
// Owns:    nothing; reads `users`, `extensions` and `domains`.
// Lock:    ctrl_run_mutex, held by the caller (the dispatcher).
// Runs on: the web connection threads.
#pragma once

#include <map>

#include "runtime/str.h"

class http_request;

bool is_click_to_dial_page(const str& page);

// Starts the call when the request may, then serves the page; without a
// session and right credentials answers the Basic challenge for the user's
// domain. Always answers.
void serve_click_to_dial_page(http_request& request, const str& page, const std::map<str, str>& query);
