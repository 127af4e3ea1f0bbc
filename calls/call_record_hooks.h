// calls/call_record_hooks.h -- the way from the call model to the call
// records: the record writer sits above calls/ (trunkcalls/), so the end of a
// leg and the close of a call reach it through this table, which start-up
// fills; while an entry is null nothing is recorded or purged, which the call
// model's own tests rely on when they set a recorder.
// Filled:  by wire_hook_tables (frame/hook_wiring.cpp) with
//          call_record_entries (trunkcalls/trunkcalls.h).
// Owns:    call_record_calls.
// Lock:    ctrl_run_mutex, held by the callers.
// Runs on: the application threads that end legs and close calls.
#pragma once

#include "runtime/str.h"
#include "runtime/time.h"

class table;

struct call_record_hooks {
    // The record of an ending leg; the leg's row still exists.
    void (*write_leg)(int call_object, int leg);
    // Removes expired records of one record table (time column, setting id of
    // the kept duration).
    void (*purge)(int setting_id, const walltime& now, table& records, const str& time_column);
};
extern call_record_hooks call_record_calls;

void record_ending_leg(int call_object, int leg);
void purge_call_records(int setting_id, const walltime& now, table& records, const str& time_column);
