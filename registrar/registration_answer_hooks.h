// registrar/registration_answer_hooks.h -- the way from the registration
// processing to the core: its answers (SetRegisterPolicy, RegisterResponse,
// SetPassword) are built by the call model's bus end, which sits above this
// folder and fills the table before it hands over the first event
// (calls/registration_events.h). While an entry is null nothing is sent,
// which the in-process tests use when they set a recorder.
// Filled:  by wire_hook_tables (frame/hook_wiring.cpp) with
//          registration_answer_entries (calls/registration_events.h).
// Owns:    registration_answer_calls.
// Lock:    ctrl_run_mutex, held by the caller.
// Runs on: the HTTP worker.
#pragma once

#include "runtime/str.h"

struct registration_answer_hooks {
    void (*register_response)(const str& call_id, unsigned cseq, int code, const str& explanation, int expires);
    void (*set_register_policy)(bool found, const str& call_id, const str& trusted, const str& realm,
                                const str& username, const str& password, const str& challenge_refresh);
    void (*set_password)(const str& call_id, const str& password);
};
extern registration_answer_hooks registration_answer_calls;
