// standins/webadmin.h -- stand-in for the form actions of the web
// administration (webadmin/) until they land.
// Owns:    nothing.
// Lock:    as the callers hold it (none at start-up).
// Runs on: main; the form actions on the web connection threads.
#pragma once

#include <map>

#include "runtime/str.h"

class http_request;

// A form action whose handler is not built yet: logs "Stand-in called:" with
// the action and the names (never the values) of the form's fields. False:
// the request is not answered, the page is served afterwards.
bool form_action_standin(http_request& request, const str& action, const std::map<str, str>& fields,
                         const str& current_domain);
