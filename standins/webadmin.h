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
