// calls/ivrnode_script_hooks.h -- the way from the call model to the IVR-node
// script (calls to accounts of type "ivrnodes"): the script lives in ivr/,
// above calls/, which fills this table at start-up. Each entry builds the
// script object from the call object, runs the method and writes the
// script's columns back. While an entry is null the event is dropped and
// logged.
// Filled:  by wire_hook_tables (frame/hook_wiring.cpp) with
//          ivrnode_script_entries (ivr/ivrnode.h).
// Owns:    ivrnode_script.
// Lock:    none of its own: written once at start-up, read under
//          ctrl_run_mutex.
// Runs on: the application threads (the dispatchers of the call events).
#pragma once

#include "runtime/str.h"

struct ivrnode_script_hooks {
    void (*on_route)(int call_object);
    void (*on_dtmf)(int call_object, const str& key);
    void (*on_timeout)(int call_object, const str& first, const str& second);
    void (*on_eof)(int call_object);
};
extern ivrnode_script_hooks ivrnode_script;

void ivrnode_route(int call_object);
void ivrnode_dtmf(int call_object, const str& key);
void ivrnode_timeout(int call_object, const str& first, const str& second);
void ivrnode_eof(int call_object);
