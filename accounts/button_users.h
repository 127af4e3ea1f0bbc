// accounts/button_users.h -- which account each key of a domain's button
// profiles names: the key's `user` follows its `parameter` whenever the
// accounts or their names change (creating, renaming or deleting accounts
// and aliases call it), so phones and pages find the account without a
// lookup of their own.
// Owns:    nothing: writes the `user` cells of `buttons` rows.
// Lock:    ctrl_run_mutex, held by every caller (none at start-up).
// Runs on: the application's threads (web forms, imports, start-up).
#pragma once

#include "runtime/str.h"

// The account the key parameter names in the domain, as decimal text; "0"
// when it names none (also for an empty parameter).
str button_parameter_account(int domain_id, const str& parameter);

// For every key with a parameter of every profile of the domain: `user`
// becomes button_parameter_account, written to the row file at once with
// notification.
void resolve_button_users(int domain_id);
