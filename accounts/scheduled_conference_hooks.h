// accounts/scheduled_conference_hooks.h -- the way from the folders below
// rooms/ to its scheduled conferences: the deletion of a room account
// removes the room's schedules (their recordings and rows) through this
// table. While the entry is null the schedule stays and the call is logged.
// Filled:  by wire_hook_tables (frame/hook_wiring.cpp) with
//          scheduled_conference_entries (rooms/conference_schedule.h).
// Owns:    scheduled_conference_calls.
// Lock:    none of its own: written once at start-up, called under
//          ctrl_run_mutex.
// Runs on: the application threads.
#pragma once

#include "runtime/str.h"

struct scheduled_conference_hooks {
    // Removes the schedule's recording and its `schedules` row.
    void (*delete_schedule)(int schedule_id);
};
extern scheduled_conference_hooks scheduled_conference_calls;

void remove_scheduled_conference(int schedule_id);
