// standins/rooms.h -- the removal of a scheduled conference until the
// scheduled conferences of rooms/ land with it.
// Owns:    nothing.
// Lock:    as the callers hold it (ctrl_run_mutex).
// Runs on: the application threads.
#pragma once

#include "runtime/str.h"

// Removes the schedule's recording (named by its moderator PIN) and the
// `schedules` row.
void delete_scheduled_conference(int schedule_id);
