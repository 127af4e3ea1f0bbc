// webcontent/dialplan_test.h -- the dial-plan editor's test: which entry of a
// plan takes a typed number, what its replacement makes of it and where it
// would go, without placing a call.
// Owns:    nothing; reads `dial_plan`, `dial_plan_entry` and `trunks`.
// Lock:    ctrl_run_mutex, held by the callers.
// Runs on: the web connection threads.
#pragma once

#include "runtime/str.h"

// The list envelope with the deciding entry's <output>, <trunk> and <pref>
// (or "<output />" for a disabled trunk); the envelope alone when no plan of
// that name belongs to the domain or is global, or when no entry matches.
// A number without '@' is matched as number@localhost.
str ajax_dialplan_test(int domain_id, const str& plan_name, const str& input);
