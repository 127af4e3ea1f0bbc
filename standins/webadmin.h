// standins/webadmin.h -- stand-in for the button profiles, the display forms
// of call parties and the form actions of the web administration (webadmin/)
// until they land.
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
// Deletes the dial plan's entries and the `dial_plan` row.
void delete_dial_plan(int plan_id);
// The party of a name-addr as the domain's users write it: the URI's user
// when it is a telephone number (user=phone or a tel URI) or the URI belongs
// to the domain; otherwise the user and the domain's name as "user@domain"
// (stand-in: the user as it stands, no dialable form).
str format_party_address(const str& party, int domain_id);

// The display text of a call party (a name-addr text): its display name and
// its number as "%s (%s)", the number alone without a display name (stand-in:
// the number as it stands in the URI, not in the domain's grouping).
str format_party_display(const str& party, int domain_id, bool extra);

// A form action whose handler is not built yet: logs "Stand-in called:" with
// the action and the names (never the values) of the form's fields. False:
// the request is not answered, the page is served afterwards.
bool form_action_standin(http_request& request, const str& action, const std::map<str, str>& fields,
                         const str& current_domain);

// A duration in seconds (decimal text) as "H:MM:SS", the hours only when
// above 0 ("02:05" for 125); an empty text stays empty (stand-in until
// "Selection lists, shared formatting and the user portal settings pages").
str format_duration_hms(const str& seconds);
