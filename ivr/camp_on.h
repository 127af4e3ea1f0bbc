// ivr/camp_on.h -- camp-on and automatic callback: whether a caller may be
// offered a callback from a busy or unanswering extension, and carrying out
// the stored requests (`autocallback` rows, stored by the attendant's key
// "1") when an account becomes free.
// Owns:    nothing; reads and deletes `autocallback` rows.
// Lock:    ctrl_run_mutex, held by every caller.
// Runs on: the thread of the triggering event (a bus event, a feature code
//          or a star code).
//
// registrar/ reaches run_auto_callbacks through registrar/auto_callback_hooks.h
// (filled by auto_callback_entries).
#pragma once

#include "registrar/auto_callback_hooks.h"

// True when the caller on the leg of the call object may be offered a
// callback from the account.
bool camp_on_allowed(int call_object, int leg, int domain_id, int account_id);
// The account has just become free: at most one waiting request that names
// it (as requested extension first, then as requester) is carried out.
void run_auto_callbacks(int account_id);
// Carries out the request of the `autocallback` row.
void fire_auto_callback(int row);

// The entries of registrar/auto_callback_hooks.h.
auto_callback_hooks auto_callback_entries();
