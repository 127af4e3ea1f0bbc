// ivr/service_flag_script.h -- the call script of service-flag accounts: a
// call from an allowed extension switches a manual flag and hears its new
// state; a clock flag only says that the code is unavailable.
// Owns:    nothing beyond one script object's columns (calls/call_script.h);
//          writes the srvflags column `state`.
// Lock:    ctrl_run_mutex, held for the whole life of a script object.
// Runs on: the application threads (the dispatchers of the call events).
//
// The state word (`is`) is "on", "off" or "invalid" (caller not allowed);
// `if` holds the prompts still to play.
#pragma once

#include "calls/call_script.h"
#include "calls/service_flag_script_hooks.h"
#include "runtime/str.h"

class srvflag : public call_script {
public:
    // leg_id 0: the call object's `leg`.
    explicit srvflag(int call_object_id, int leg_id = 0);
    // Answers with the announcement of the flag's (new) state.
    void on_route();
    // Keys change nothing.
    void on_dtmf(const str& key);
    // The announcement ended: the call ends with 486.
    void on_eof();

private:
    bool caller_allowed() const;
    str get_prompt() const;
    bool play_prompt();

    int leg_row;
    str leg_name;
    int flag;
};

// The entries of calls/service_flag_script_hooks.h.
service_flag_script_hooks service_flag_script_entries();
