// standins/distribution.h -- stand-in for call distribution (distribution/)
// until it lands: the ACD script in its real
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

// The phone directory document of the calls waiting in the ACD queue
// (stand-in: a fixed document naming the queue).
str build_acd_call_directory_xml(int domain_id, int acd_account_id);

// The script of ACD queues.
class acd : public call_script {
public:
    explicit acd(int call_object_id) : call_script(call_object_id) {}
    void on_route();
    void on_ringing(const dialog_response_event& response);
    // False when the call is already connected, else true.
    bool on_connected(const dialog_response_event& response);
    void on_failed(int code, const dialog_response_event& response);
    // Statistics, the next caller, the end of the queue's call.
    void on_hangup(bool primary);
    void on_dtmf(const str& key);
    void on_timeout(const str& first, const str& second);
    // True while the script's state word is "connected" (stand-in: true).
    bool on_hold(bool primary);
    // The queue's music-on-hold source (stand-in: the domain's).
    str music_on_hold();
    void on_eof();
    // The queue offers its next waiting caller to the agent that is now free.
    void serve_next_call();
};

