// trunkcalls/trunkcalls.h -- calls through trunks and the records every call
// leaves behind. Built so far: the call detail records of ending legs
// (`cdrt`, `cdre`), the purge of all three record tables (`cdri` too, which
// the call model writes), and their delivery to the destinations of the
// call's domain (cdr_delivery.h).
// Owns:    the persistent rows of `cdrt` and `cdre`; no state in memory.
// Lock:    ctrl_run_mutex, held by every caller.
// Runs on: the HTTP worker while it handles bus events, or any thread that
//          ends legs under ctrl_run_mutex.
#pragma once

#include "calls/call_record_hooks.h"
#include "registrar/cdr_email_hooks.h"
#include "runtime/str.h"
#include "runtime/time.h"

class table;

// Records one ending leg: its voice quality, a `cdrt` row for a trunk leg, a
// `cdre` row for an answered (or missed) extension leg, then the delivery to
// the domain's destinations. The leg's row must still exist. Nothing here
// fails the ending of the leg.
void write_leg_cdr(int call_object, int leg);

// Removes expired records from one record table, oldest row id first: a row
// whose time column is empty, or older than the duration of the setting
// (cdr_keep), goes; the first younger row stops the walk. At most 25 rows a
// call, so that ending a leg never scans a whole table.
void purge_old_cdrs(int setting_id, const walltime& now, table& records, const str& time_column);

// The moment in the zone (empty: GMT) as 14 digits YYYYMMDDhhmmss.
str cdr_time_text(unsigned seconds, const str& zone);

// The call model's record entries: the writer and the purge.
call_record_hooks call_record_entries();
// The registrar's record mail entry (cdr_email.h).
cdr_email_hooks cdr_email_entries();
