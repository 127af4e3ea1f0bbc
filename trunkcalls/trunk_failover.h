// trunkcalls/trunk_failover.h -- whether a call that failed on a trunk may be
// placed again through the next entry of the dial plan, by the trunk's
// `failover` rule, and the administrator's email about each such failover.
// Owns:    nothing; reads `trunks` and `domains`.
// Lock:    ctrl_run_mutex, held by every caller.
// Runs on: the application threads (failure handling of the call scripts).
#pragma once

#include "runtime/str.h"

// By the trunk's `failover`: "always" any code, "only_5xx" 500 and above or
// 408, "except_busy" anything but 486, any other text never. When it allows,
// the failure is reported by email (report_trunk_failure) before it returns
// true.
bool check_trunk_failover(int trunk_id, int code, const str& number);

// The system-event email about the failed number on the trunk: the subject
// names the trunk at its domain and ends with the code, the text holds the
// number.
void report_trunk_failure(int trunk_id, int code, const str& number);
