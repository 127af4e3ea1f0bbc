// accounts/registration_rows.h -- the application's registration rows as the
// account code meets them: deleting a binding or subscription row with the
// resource-list entries that point at it, the cascade when an account or a
// domain goes, and the count of an account's live bindings. They touch only
// the tables, so they sit here, below the registration processing that fills
// the rows (registrar/registration_processing.h), which the account code
// cannot call. The one thing that needs the bus, giving the core a changed
// password, goes through registration_password_calls.
// Filled:  by wire_hook_tables (frame/hook_wiring.cpp) with
//          registration_password_entries (calls/registration_events.h).
// Owns:    registration_password_calls (filled by the call model at start).
// Lock:    ctrl_run_mutex, held by every caller.
// Runs on: the application's threads.
#pragma once

#include "runtime/str.h"

// Deletes every `regidx` row whose `reg` is the row id, then the
// `registrations` row, so no resource-list entry outlives its registration.
// The core is not told.
void delete_registration_row(int row_id);
// Deletes, each through delete_registration_row, every `registrations` row
// whose column ("tuser", "fuser", "domain") holds the value.
void delete_registrations_by(const str& column, const str& value);
// The number of `registrations` rows with the account in `tuser`, no event
// and an expiry (`date`, on the monotonic clock) still ahead.
int count_live_registrations(int account_id);

struct registration_password_hooks {
    // The account's SIP password to the core for each of its registrations.
    void (*push_account_password)(int account_id);
};
extern registration_password_hooks registration_password_calls;

// Calls the hook when it is set; without it (the account code's own tests)
// nothing is sent.
void announce_password_change(int account_id);
