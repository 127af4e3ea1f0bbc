// standins/registrar.h -- stand-ins for the parts of the application's
// registration code that later work owns: button profiles, message waiting,
// feature events and the presence and dialog notifications.
// Owns:    nothing.
// Lock:    ctrl_run_mutex, held by the callers.
// Runs on: the application's threads.
#pragma once

#include "runtime/str.h"

// Deletes the button profile (`button_lists` row) with its `buttons` rows.
void delete_button_profile(int profile_id);

// A feature request in the To of a MESSAGE of type "application/x-buttons"
// that the registration's phone sent (stand-in: logs and hands
// "<Registration>", "<From>", "<To>" and "<Body>" to the test seam as
// "handle_registration_feature_code").
void handle_registration_feature_code(int registration_row, const str& from, const str& to, const str& body);

// Stand-ins of the application's registration code: each only logs.
// The message-waiting NOTIFY of the account's mailbox (0: every registration).
void send_mwi(int account_id, int registration_row);
// Feature events (do-not-disturb, forward always, busy, no answer) to the
// account's subscribers (0: every registration).
void send_feature_event(int account_id, bool dnd, bool cfa, bool cfb, bool cfn, int registration_row);
// Re-evaluates the buttons of the account's button profile.
void refresh_profile_buttons(int account_id);
// The first notifications of a new subscription or binding (stand-ins: each
// only logs): the resource list of the watcher's dialog or presence
// subscription, the account's dialog state to one subscription, the
// account's presence to one subscription, the button list of a phone that
// takes them.
void send_dialog_list(int watcher_account_id, int registration_row);
void send_presence_list(int watcher_account_id, int registration_row);
void update_subscription_blf(int account_id, int registration_row);
void send_registration_buttons(int registration_row);
// Tells everything that watches the account (registrations, lamps, consoles)
// that its state may have changed (0: every registration). Does nothing until
// presence publishing lands: it runs after every change of a call.
void update_account_blf(int account_id, int registration_row);
// Gives the call object to the script type running as the account (0: none):
// writes its `type` and `iu`, and publishes the old and the new account when
// the account changes (stand-in: the cells and the publishing as they will
// stay; the shared-line side lands with the registrar).
void set_call_type(int call_object, int account_id, const str& type);
