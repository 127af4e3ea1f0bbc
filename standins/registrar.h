// standins/registrar.h -- stand-ins for the parts of the application's
// registration code that later work owns: button profiles.
// Owns:    nothing.
// Lock:    ctrl_run_mutex, held by the callers.
// Runs on: the application's threads.
#pragma once

#include "registrar/call_type_publishing.h"
#include "runtime/str.h"

// set_call_type is real now (the include above): code that still includes
// this header for it finds it there.

// Stand-ins of the application's registration code: each only logs.
// Re-evaluates the buttons of the account's button profile.
void refresh_profile_buttons(int account_id);
// The button list of a phone that takes them, sent at its first binding
// (stand-in: only logs).
void send_registration_buttons(int registration_row);
// Sends the entry of one key to the accounts that use its profile (force:
// one registration is being served). Stand-in: logs only.
void push_button_state(int button_row, bool force);
