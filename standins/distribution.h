// standins/distribution.h -- stand-in for call distribution (distribution/)
// until it lands: the paging script in its real
// shape (built from a call object, columns written back) with bodies that log
// their call and give the default answer.
// Owns:    nothing.
// Lock:    as the callers hold it (ctrl_run_mutex).
// Runs on: the application threads.
#pragma once

#include <vector>

#include "calls/call_script.h"
#include "calls/event_records.h"
#include "runtime/str.h"

// The paging account starts its next queued recorded page when none is being
// set up.
void page_recorded_message(int account_id);


// The script of paging and intercom groups.
class hoot : public call_script {
public:
    explicit hoot(int call_object_id) : call_script(call_object_id) {}
    void on_route();
    void on_ringing(const dialog_response_event& response);
    void on_connected(const dialog_response_event& response);
    void on_failed(int code, const dialog_response_event& response);
    void on_hangup(bool primary);
    void on_timeout(const str& first, const str& second);
    // Always false: a page is never put on hold.
    bool on_hold(bool primary);
    void on_eof();
    // A leg (row id) other than the primary one ended a playback.
    void on_leg_eof(int leg);
};

