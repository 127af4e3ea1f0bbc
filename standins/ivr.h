// standins/ivr.h -- stand-in for the IVR nodes (ivr/) until they land: the
// IVR-node script has its real shape
// (built from a call object, columns written back) and bodies that log their
// call and give the default answer.
// Owns:    nothing.
// Lock:    as the callers hold it (ctrl_run_mutex).
// Runs on: the HTTP worker.
#pragma once

#include <vector>

#include "calls/call_script.h"
#include "calls/event_records.h"
#include "runtime/str.h"

// The script of IVR-node accounts.
class ivrnode : public call_script {
public:
    explicit ivrnode(int call_object_id) : call_script(call_object_id) {}
    void on_route(const str& text);
    void on_dtmf(const str& key);
    void on_timeout(const str& first, const str& second);
    void on_eof();
};
