// registrar/button_lists.h -- the keys of button profiles as phones get them:
// each key's entry computed from the tables by its kind, the whole list sent
// to an account's phones when one of them registers, single keys pushed
// whenever what they show may have changed.
// Owns:    nothing: profiles and keys are rows of `button_lists` and
//          `buttons` (accounts/button_profile_rows.h); key states are
//          computed each time an entry is printed and never stored.
// Lock:    ctrl_run_mutex, held by every caller.
// Runs on: the application threads (bus events, timers, web requests).
//
// A list goes out as one MESSAGE of type "application/x-buttons", subject
// "buttons", from the account to itself, to every current registration of
// the account at once. An entry is the line "k=" and the key's number, then
// one line per field that is set (c, x, i, b, n, a, l, m, s, f, d, o, in that
// order), then an empty line. The format is line-based and has no escaping,
// so CR and LF are taken out of every field: a label or a name from the
// configuration or a caller cannot add lines or keys.
#pragma once

#include "runtime/str.h"

// Kinds whose state never changes with calls ("none", "speed"): pushed only
// when forced.
bool is_static_button_kind(const str& kind);
// Kinds whose state belongs to the account whose phone shows the key ("dnd",
// "login", "redirect", "cell"): computed for each receiving account.
bool is_owner_button_kind(const str& kind);

// The key's entry of a button list, computed by its kind for the owner
// account (0: the same text for every account, only for kinds that are no
// owner kinds).
str format_button_lines(int button_row, int owner_account_id);

// The whole list of the account that made the registration (`fuser`), keys
// in ascending row id, to every registration of the account; nothing without
// a profile or keys.
void send_registration_buttons(int registration_row);

// One key to every account that uses its profile (the owner of a personal
// profile, else every extension whose `profile` names it, ascending), once
// for each of the account's registrations that take button lists. A static
// kind goes only when forced; nothing for a key without a profile.
void push_button_state(int button_row, bool force);

// Re-sends the keys of the account's profile that show the account's own
// state: its do-not-disturb, forwarding and cell keys, and every agent login
// key; then wakes the web pages waiting for call states.
void refresh_profile_buttons(int account_id);
