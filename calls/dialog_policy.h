// calls/dialog_policy.h -- the answer to the core's question whether and how
// the caller of a new dialog must authenticate (GetDialogPolicy).
// Owns:    nothing; reads `users`, `user_alias`, `extensions` and `trunks`.
// Lock:    ctrl_run_mutex, held by every caller.
// Runs on: the HTTP worker, inside the drain of the bus queue.
//
// Every event is answered with exactly one SetDialogPolicy: an unknown caller
// without a trunk gets Found false, never silence.
#pragma once

#include "calls/event_records.h"

// Decides between not found, a trunk call (no challenge) and the challenge of
// an extension, and sends SetDialogPolicy.
void answer_dialog_policy(const dialog_policy_event& event);

// SetDialogPolicy with the credentials of the extension account: Trusted its
// `auth_adr`, Realm the From host in lower case, Username the From user,
// Password its `password`.
void challenge_extension(int account_id, const dialog_policy_event& event);

// When a request matches both a trunk and an account, one of them counts:
// the trunk when its `aadr` is not empty (the account is cleared), else the
// account (the trunk is cleared). Nothing changes unless both are set.
void prefer_trunk_or_account(int& trunk_id, int& account_id);
