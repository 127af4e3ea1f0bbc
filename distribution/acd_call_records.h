// distribution/acd_call_records.h -- what the ACD lists and statistics read
// of a queue: its call records in `cdri` (one row per finished call, `s`
// the time the call closed) and its live calls in `cobjs`.
// Owns:    nothing.
// Lock:    ctrl_run_mutex, held by the caller.
// Runs on: the application threads.
#pragma once

#include <vector>

#include "runtime/str.h"

// The local date and clock of a record's `s` (whole seconds) in the zone.
struct acd_record_time {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
};
acd_record_time acd_record_local_time(int cdri_row, const str& zone);
// The queue's `cdri` rows (by the index of `u`), newest first.
std::vector<int> acd_queue_records_newest_first(int queue_account_id);
// A record is answered when `e` names an account (not empty, not "0").
bool acd_record_answered(int cdri_row);
// The queue's live calls: `cobjs` rows with `type` "acd" and `iu` the
// queue, in ascending row id.
std::vector<int> acd_queue_call_objects(int queue_account_id);
