// standins/webadmin.h -- stand-in for the button profiles and the display
// forms of call parties of the web administration (webadmin/) until it lands.
// Owns:    nothing.
// Lock:    as the callers hold it (none at start-up).
// Runs on: main.
#pragma once

#include "runtime/str.h"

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
