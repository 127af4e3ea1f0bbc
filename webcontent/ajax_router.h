// webcontent/ajax_router.h -- the answers to "ajax.htm": the request's
// parameter `action` picks the responder (the consoles' long polls, the
// instant messages, the CSTA commands and the live lists), whose text is
// sent as "text/xml". Every request is answered: an action without a
// responder (unknown, or one not built yet) gets "404 Not Found", a long poll
// whose session ended meanwhile "204 No Content".
// Owns:    nothing.
// Lock:    ctrl_run_mutex, held by the dispatcher; the long polls let it go
//          while they wait, after which the request's session is found again.
// Runs on: the web connection threads.
#pragma once

#include <map>

#include "runtime/str.h"

class http_request;

// The entry of web_hooks.ajax: answers the "ajax.htm" request of a session.
void ajax_route(http_request& request, const str& message, std::map<str, str>& query);
// The parameters of the target after its first '?': pieces between '&' with
// a name; the value decoded ('+' a blank, %XX a byte, '=' a ':'); a later
// piece replaces an earlier one of the same name.
std::map<str, str> ajax_parameters(const str& target);
