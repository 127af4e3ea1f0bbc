// apis/csta_feature_events.h -- the CSTA events of an account's features:
// forwarding and do-not-disturb changes, and its phone registering or
// unregistering, for the first monitor of the account's address.
// Owns:    nothing; reads `cfn` and `cfn_timeout` of the extension.
// Lock:    ctrl_run_mutex, held by every caller.
// Runs on: the application's threads.
#pragma once

#include "runtime/str.h"

// The ring count reported for a no-answer time in seconds (its decimal
// text): a ring every 6 seconds, plus one.
int csta_ring_count(const str& seconds);

// After a change of the column ("cfa", "cfb", "cfn", "cfn_timeout", "dnd")
// to the value, or with "REGISTER" and "true"/"false" when a phone of the
// account registered or unregistered: the event the monitor is told.
// Nothing for an account without monitor or another column.
void csta_notify_feature(int account_id, const str& column, const str& value);
