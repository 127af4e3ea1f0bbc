// calls/starcode_script_hooks.h -- the way from the call model to the
// star-code script (calls of type "starcode": an extension dialled one of its
// domain's feature codes): the script lives in starcodes/, above calls/,
// which fills this table at start-up. Each entry builds the script object
// from the call object, runs the method and writes the script's columns
// back.
// While an entry is null the event is dropped (the hold query answers
// false) and logged.
// Filled:  by wire_hook_tables (frame/hook_wiring.cpp) with
//          starcode_script_entries (starcodes/starcode_script.h).
// Owns:    starcode_script.
// Lock:    none of its own: written once at start-up, read under
//          ctrl_run_mutex.
// Runs on: the application threads (the dispatchers of the call events).
#pragma once

#include "runtime/str.h"

struct starcode_script_hooks {
    // A new star-code call (type "starcode", `iu` the calling account) with
    // the dialled text; pin_verified is false from the routing.
    void (*on_route)(int call_object, const str& dialled, bool pin_verified);
    void (*on_dtmf)(int call_object, const str& key);
    bool (*on_hold)(int call_object, bool primary);
    void (*on_eof)(int call_object);
};
extern starcode_script_hooks starcode_script;

// The entries, each a no-op (logged) while the table is empty.
void starcode_route(int call_object, const str& dialled, bool pin_verified);
void starcode_dtmf(int call_object, const str& key);
bool starcode_hold(int call_object, bool primary);
void starcode_eof(int call_object);
