// standins/registrar.h -- stand-ins for the parts of the application's
// registration code that later work owns: button profiles.
// Owns:    nothing.
// Lock:    ctrl_run_mutex, held by the callers.
// Runs on: the application's threads.
#pragma once

#include "runtime/str.h"

// update_account_blf and free_co_line are real now (the include above): code
// that still includes this header for them finds them there.

// Deletes the button profile (`button_lists` row) with its `buttons` rows.
void delete_button_profile(int profile_id);

// A feature request in the To of a MESSAGE of type "application/x-buttons"
// that the registration's phone sent (stand-in: logs and hands
// "<Registration>", "<From>", "<To>" and "<Body>" to the test seam as
// "handle_registration_feature_code").
void handle_registration_feature_code(int registration_row, const str& from, const str& to, const str& body);

// Stand-ins of the application's registration code: each only logs.
// Re-evaluates the buttons of the account's button profile.
void refresh_profile_buttons(int account_id);
// The button list of a phone that takes them, sent at its first binding
// (stand-in: only logs).
void send_registration_buttons(int registration_row);
// Gives the call object to the script type running as the account (0: none):
// writes its `type` and `iu`, and publishes the old and the new account when
// the account changes (stand-in: the cells and the publishing as they will
// stay; the shared-line side lands with the registrar).
void set_call_type(int call_object, int account_id, const str& type);
// The button profile the account's phones use: the `button_lists` row whose
// `user` is the account, else the extension's `profile` as a number; 0: none.
int account_button_profile(int account_id);
// Sends the entry of one key to the accounts that use its profile (force:
// one registration is being served). Stand-in: logs only.
void push_button_state(int button_row, bool force);
