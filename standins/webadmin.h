// standins/webadmin.h -- stand-in for the button profiles and the form actions
// of the web administration (webadmin/) until they land.
// Owns:    nothing.
// Lock:    as the callers hold it (none at start-up).
// Runs on: main; the form actions on the web connection threads.
#pragma once

#include <map>

#include "runtime/str.h"

class http_request;

// The button profiles of the domain look up again the accounts their buttons
// name (stand-in: logs only).
void resolve_button_users(int domain_id);
// A form action whose handler is not built yet: logs "Stand-in called:" with
// the action and the names (never the values) of the form's fields. False:
// the request is not answered, the page is served afterwards.
bool form_action_standin(http_request& request, const str& action, const std::map<str, str>& fields,
                         const str& current_domain);

// The select of the domain's button profiles with the current one chosen;
// none_text labels the empty choice, unnamed_text a profile without name
// (stand-in: writes nothing).
void emit_button_profile_select(str& out, const str& domain_id, const str& current, const str& select_id,
                                const str& none_text, const str& unnamed_text);
