// standins/rooms.h -- the file names of an extension's recordings, the
// removal of a scheduled conference and new message rows, until conferences
// and mailboxes (rooms/) land with them; the mailbox script in its real
// shape (built from a call object, columns written back) with bodies that
// log their call.
// Owns:    nothing.
// Lock:    as the callers hold it (ctrl_run_mutex).
// Runs on: the application threads.
#pragma once

#include "calls/call_script.h"
#include "runtime/str.h"

// "recordings/name<account>.wav": the extension's recorded name.
str recorded_name_file(int account_id);
// "recordings/personal<account>-<word>.wav": one personal greeting.
str personal_greeting_file(int account_id, const str& word);
// Removes the schedule's recording (named by its moderator PIN) and the
// `schedules` row.
void delete_scheduled_conference(int schedule_id);
// A new `messages` row for a recording of the call in the account's mailbox,
// of the type ("rec", "page", "com", "msg"): `user`, the call's `from` and
// `to`, `start` now, `filename` "recordings/msg<id>.wav", `new` "true". Its
// id; 0 when the table has no id left. The caller starts the recording.
int create_message(int call_object, int account_id, const str& type);

// The script of mailboxes (deposit and owner access).
class mailbox : public call_script {
public:
    explicit mailbox(int call_object_id) : call_script(call_object_id) {}
    void on_route(int account_id);
    void on_dtmf(const str& key);
    void on_hangup();
    void on_timeout(const str& first, const str& second);
    void on_eof();
};


// Notes on the call object why the call went to the account's mailbox
// (reason "deflection", "unconditional", "user-busy", "no-answer",
// "unavailable"). Stand-in: appends "call<TAB>account<TAB>reason" to
// rooms-standin.txt of the working directory.
void set_call_diversion(int call_object, int account_id, const str& reason);

// The counts of an account's mailbox. A row is old when its `new` is
// "false"; `urgent` "urgent" counts it as urgent, "private" as private.
struct user_message_counts {
    str list;            // ids of the counted rows, ascending, blank-separated
    int new_count = 0;
    int old_count = 0;
    int new_urgent = 0;
    int old_urgent = 0;
    int new_private = 0;
    int old_private = 0;
};
// Walks the account's `messages` rows, skipping types "rec" and "msg". A row
// whose audio file is missing or empty and that is more than 60 seconds old
// is deleted with a log line and not counted.
void count_user_messages(int account_id, user_message_counts& out_counts);
