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

// Notes on the call object why the call went to the account's mailbox
// (reason "deflection", "unconditional", "user-busy", "no-answer",
// "unavailable"). Stand-in: appends "call<TAB>account<TAB>reason" to
// rooms-standin.txt of the working directory.
void set_call_diversion(int call_object, int account_id, const str& reason);
