// calls/group_script_hooks.h -- the way from the call model to the two
// scripts that offer a call to a group of extensions, the ACD queue
// (calls/acd_script_hooks.h) and the hunt group (calls/hunt_script_hooks.h):
// one table shape, two tables, and the entries the dispatchers call with the
// table. Each entry builds the script object from the call object, runs one
// method and writes the script's columns back.
// Owns:    acd_script and hunt_script.
// Lock:    none of its own: written once at start-up, read under
//          ctrl_run_mutex.
// Runs on: the application threads (the dispatchers of the call events).
#pragma once

#include "calls/event_records.h"
#include "runtime/str.h"

struct group_script_hooks {
    // The first event of a call to the group (the call object's `iu`).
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
    // The group's music-on-hold source.
    str (*music_on_hold)(int call_object);
    void (*on_eof)(int call_object);
    // The call's segment was closed: the queue offers its next waiting call
    // (a hunt group queues no calls: empty).
    void (*serve_next_call)(int call_object);
};

// The entries, each a no-op (logged, calls/script_entries.h) while the
// table's entry is null: a query answers false, the music is the call's
// domain's.
void group_route(const group_script_hooks& script, int call_object);
void group_ringing(const group_script_hooks& script, int call_object, const dialog_response_event& response);
bool group_connected(const group_script_hooks& script, int call_object, const dialog_response_event& response);
void group_failed(const group_script_hooks& script, int call_object, int code,
                  const dialog_response_event& response);
void group_hangup(const group_script_hooks& script, int call_object, bool primary);
void group_dtmf(const group_script_hooks& script, int call_object, const str& key);
void group_timeout(const group_script_hooks& script, int call_object, const str& first, const str& second);
bool group_hold(const group_script_hooks& script, int call_object, bool primary);
str group_music_on_hold(const group_script_hooks& script, int call_object);
void group_eof(const group_script_hooks& script, int call_object);
void group_serve_next_call(const group_script_hooks& script, int call_object);
