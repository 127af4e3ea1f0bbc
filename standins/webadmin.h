// standins/webadmin.h -- stand-in for the button profiles of the web
// administration (webadmin/) until it lands.
// Owns:    nothing.
// Lock:    as the callers hold it (none at start-up).
// Runs on: main.
#pragma once

// The button profiles of the domain look up again the accounts their buttons
// name (stand-in: logs only).
void resolve_button_users(int domain_id);
// Deletes the dial plan's entries and the `dial_plan` row.
void delete_dial_plan(int plan_id);

#include "runtime/str.h"

// The display text of a call party (a name-addr text): its display name and
// its number as "%s (%s)", the number alone without a display name (stand-in:
// the number as it stands in the URI, not in the domain's grouping).
str format_party_display(const str& party, int domain_id, bool extra);
