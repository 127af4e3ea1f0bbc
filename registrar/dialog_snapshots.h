// registrar/dialog_snapshots.h -- what a watcher is told about an account's
// calls: the account's dialog snapshot, computed afresh from the call tables
// each time the account is published.
// Owns:    nothing; reads `users`, `cobjs`, `legs`, `colines` (the call model's
//          rows) and keeps no state between calls.
// Lock:    ctrl_run_mutex, held by every caller.
// Runs on: the application threads (HTTP worker, web and CSTA connections).
#pragma once

#include <vector>

#include "runtime/str.h"

// The dialog state words (empty: no dialog to show) and directions.
extern const str c_dialog_on;          // "on"
extern const str c_dialog_off;         // "off"
extern const str c_dialog_hold;        // "hold"
extern const str c_dialog_pickup;      // "pickup"
extern const str c_dialog_initiator;   // "initiator"
extern const str c_dialog_recipient;   // "recipient"

// One dialog of a snapshot; texts empty and ids 0 until filled.
struct account_dialog {
    int call_object = 0;   // row of `cobjs`; 0 for a service flag
    int leg = 0;           // row of `legs` the dialog is read from (the primary leg; a CO line's leg)
    str state;             // c_dialog_on/off/hold/pickup; empty: nothing to show
    str direction;         // initiator, recipient, or empty (CO lines)
    str call_id;           // the leg's SIP Call-ID; "dummy" for a service flag
    str from;              // URI text of the call object's `from` party
    str to;                // URI text of its `to` party
    str from_display;      // display names of the two parties
    str to_display;
};

typedef std::vector<account_dialog> dialog_snapshot;

// Appends the account's dialogs, by the type of its `users` row: a service
// flag's one dialog (also an empty one), a CO line's dialog when a leg holds
// it, an ACD queue's calls, an extension's calls (each call object once), or
// the calls whose script the account runs.
void collect_account_dialogs(dialog_snapshot& out_snapshot, int account_id);
// The dialog of one call object as the account sees it.
void call_object_dialog(account_dialog& out_dialog, int call_object, int account_id);
// The dialog of a CO line account (call object 0 while the line is free).
void co_line_dialog(account_dialog& out_dialog, int account_id);
// The dialog of a service flag account whose state text is flag_state
// ("true": one confirmed dialog with the account's own address).
void service_flag_dialog(account_dialog& out_dialog, int account_id, const str& flag_state);
// Fills from, to and the two displays from the call object's parties.
void set_dialog_parties(account_dialog& dialog, int call_object);
