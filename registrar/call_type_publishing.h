// registrar/call_type_publishing.h -- handing a call object to another
// script and account, and telling the watchers of both accounts.
// Owns:    nothing: the cells are the call object's `type` and `iu`.
// Lock:    ctrl_run_mutex, held by every caller.
// Runs on: the application threads (bus events, call scripts, timers).
#pragma once

#include "runtime/str.h"

// Gives the call object to the script type running as the account (0: none):
// `iu` becomes the account (empty for 0) and `type` the word. When the
// account changes, the old account (when not 0) and then the new one (when
// not 0) are published with update_account_blf; an unchanged account
// publishes nothing, whatever the type. Nothing for a call object that does
// not exist.
void set_call_type(int call_object, int account_id, const str& type);
