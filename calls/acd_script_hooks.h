// calls/acd_script_hooks.h -- the way from the call model to the ACD queue
// script: the script lives in distribution/, above calls/, which fills this
// table at start-up. One entry per method the dispatchers and the routing
// call; each builds the script object from the call object, runs the method
// and writes the script's columns back.
// While an entry is null the event is dropped (a query answers false, the
// music is the domain's) and logged, so a call model without distribution/
// stays consistent.
// Filled:  by wire_hook_tables (frame/hook_wiring.cpp) with
//          acd_script_entries (distribution/acd.h).
// Owns:    acd_script.
// Lock:    none of its own: written once at start-up, read under
//          ctrl_run_mutex.
// Runs on: the application threads (the dispatchers of the call events).
#pragma once

#include "calls/event_records.h"
#include "runtime/str.h"

struct acd_script_hooks {
    // The first event of a call to an ACD queue (the call object's `iu`).
    void (*on_route)(int call_object);
    void (*on_ringing)(int call_object, const dialog_response_event& response);
    // True when the script takes the answer: the dispatcher then cancels the
    // other legs and bridges the call.
    bool (*on_connected)(int call_object, const dialog_response_event& response);
    void (*on_failed)(int call_object, int code, const dialog_response_event& response);
    void (*on_hangup)(int call_object, bool primary);
    void (*on_dtmf)(int call_object, const str& key);
    void (*on_timeout)(int call_object, const str& first, const str& second);
    // True while the script's state word is "connected".
    bool (*on_hold)(int call_object, bool primary);
    // The queue's music-on-hold source.
    str (*music_on_hold)(int call_object);
    void (*on_eof)(int call_object);
    // The call's segment was closed: the queue offers its next waiting call.
    void (*serve_next_call)(int call_object);
};
extern acd_script_hooks acd_script;

// The entries, each a no-op (logged) while the table is empty.
void acd_route(int call_object);
void acd_ringing(int call_object, const dialog_response_event& response);
bool acd_connected(int call_object, const dialog_response_event& response);
void acd_failed(int call_object, int code, const dialog_response_event& response);
void acd_hangup(int call_object, bool primary);
void acd_dtmf(int call_object, const str& key);
void acd_timeout(int call_object, const str& first, const str& second);
bool acd_hold(int call_object, bool primary);
str acd_music_on_hold(int call_object);
void acd_eof(int call_object);
void acd_serve_next_call(int call_object);
