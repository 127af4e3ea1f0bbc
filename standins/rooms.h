// standins/rooms.h -- the file names of an extension's recordings and the
// removal of a scheduled conference, until conferences and mailboxes (rooms/)
// land with them.
// Owns:    nothing.
// Lock:    as the callers hold it (ctrl_run_mutex).
// Runs on: the application threads.
#pragma once

#include "runtime/str.h"

// "recordings/name<account>.wav": the extension's recorded name.
str recorded_name_file(int account_id);
// "recordings/personal<account>-<word>.wav": one personal greeting.
str personal_greeting_file(int account_id, const str& word);
// Removes the schedule's recording (named by its moderator PIN) and the
// `schedules` row.
void delete_scheduled_conference(int schedule_id);

// Writes the call object's diversion for the account and the reason (the
// stand-in only logs).
void set_call_diversion(int call_object, int account_id, const str& reason);
