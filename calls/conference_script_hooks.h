// calls/conference_script_hooks.h -- the way from the call model to the
// conference room script (calls to accounts of type "conferences"): the
// script lives in rooms/, above calls/, which fills this table at start-up.
// Each entry builds the script object from the call object, runs the method
// and writes the script's columns back. While an entry is null the event is
// dropped and logged.
// Filled:  by wire_hook_tables (frame/hook_wiring.cpp) with
//          conference_script_entries (rooms/conference.h).
// Owns:    conference_script.
// Lock:    none of its own: written once at start-up, read under
//          ctrl_run_mutex.
// Runs on: the application threads (the dispatchers of the call events).
#pragma once

#include "runtime/str.h"

struct conference_script_hooks {
    void (*on_route)(int call_object);
    void (*on_dtmf)(int call_object, const str& key);
    void (*on_hangup)(int call_object);
    void (*on_eof)(int call_object);
    // Puts the call into the room keyed by the negated account id.
    void (*join_room)(int call_object, int account_id);
};
extern conference_script_hooks conference_script;

void conference_route(int call_object);
void conference_dtmf(int call_object, const str& key);
void conference_hangup(int call_object);
void conference_eof(int call_object);
void conference_join_room(int call_object, int account_id);
