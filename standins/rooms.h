// standins/rooms.h -- the removal of a scheduled conference until conferences
// (rooms/) land with it; the conference script in its real shape (built from
// a call object, columns written back) with bodies that log their call.
// Owns:    nothing.
// Lock:    as the callers hold it (ctrl_run_mutex).
// Runs on: the application threads.
#pragma once

#include "calls/call_script.h"
#include "runtime/str.h"

// Removes the schedule's recording (named by its moderator PIN) and the
// `schedules` row.
void delete_scheduled_conference(int schedule_id);

// The script of conference rooms.
class conference : public call_script {
public:
    explicit conference(int call_object_id) : call_script(call_object_id) {}
    void on_route();
    void on_dtmf(const str& key);
    void on_hangup();
    void on_eof();
};
