// registrar/presence_publishing.h -- telling everything that watches an
// account that its calls may have changed: the dialog and presence
// subscriptions of phones (dialog-info and PIDF NOTIFYs), the keys that show
// the account, an extension's count of active calls, the phones that show an
// ACD queue's calls, and the web pages waiting for call states.
// Owns:    the volatile table `lamps`: per account, the snapshot last sent
//          to all its watchers (rows in snapshot order); the `dv` version
//          counters of dialog subscriptions (shared with the resource lists).
// Lock:    ctrl_run_mutex, held by every caller.
// Runs on: the application threads (bus events, timers, web requests).
#pragma once

#include "registrar/dialog_snapshots.h"
#include "runtime/str.h"

// Publishes the account's state. Registration 0: every watcher, and the
// NOTIFYs go only when the dialog snapshot differs from the one in `lamps`;
// a registration row: that subscription only, always.
void update_account_blf(int account_id, int registration_row);
// The first NOTIFY of a single-resource presence subscription.
void update_subscription_blf(int account_id, int registration_row);
// Clears the CO line's seizure (`user`, `ts`, in memory) and publishes the
// line's account.
void free_co_line(int coline_id);
// free_co_line of the line account of that name in the domain (not searched
// in other domains); nothing when there is none or the account of that name
// is no CO line account.
void free_co_line_by_name(int domain_id, const str& line_name);

// The `lamps` rows of the account: equal to the snapshot (state, from, to,
// an empty number, dialog by dialog); replaced by it; deleted.
bool account_lamps_unchanged(const dialog_snapshot& snapshot, int account_id);
void store_account_lamps(const dialog_snapshot& snapshot, int account_id);
void clear_account_lamps(int account_id);

// The PIDF document of the account: always open, the note the displays of
// every dialog's parties joined by "/", and " (DND)" for an extension in
// do-not-disturb.
str presence_document(const dialog_snapshot& snapshot, int account_id);
// The next dialog-info version of the subscription: its `dv` plus one, written
// back in memory.
int next_dialog_version(int registration_row);
