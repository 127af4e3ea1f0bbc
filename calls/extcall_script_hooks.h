// calls/extcall_script_hooks.h -- the external-call script as the call model
// reaches it: one entry per event method, each building the script from the
// call object for that one event. The script lives in trunkcalls/, above
// calls/, which fills this table at start-up.
// While an entry is null the dispatch treats the event as a call without a
// script (the call model's fallback), and a call routed to an outside number
// ends with 404 "Not Found".
// Filled:  by wire_hook_tables (frame/hook_wiring.cpp) with
//          extcall_script_entries (trunkcalls/extcall.h).
// Owns:    extcall_script.
// Lock:    none of its own: written once at start-up, read under
//          ctrl_run_mutex.
// Runs on: the HTTP worker and the web connection threads.
#pragma once

#include "runtime/str.h"

struct dialog_response_event;

struct extcall_script_hooks {
    // A call to the number (the text of a URI, or a bare number); an empty
    // number starts the calling-card dialogue.
    void (*start)(int call_object, const str& number);
    // A provisional response 180-199 of the outgoing leg; has_sdp: early media.
    void (*on_ringing)(int call_object, const dialog_response_event& response, bool has_sdp);
    // A 2xx of the outgoing leg; true when the caller's leg is an extension's.
    bool (*on_connected)(int call_object, const dialog_response_event& response);
    // A final failure (300 and above) of the leg whose bus name is leg_id.
    void (*on_failed)(int call_object, int code, const str& reason, const str& leg_id);
    // A leg of the call hung up; primary: it was the caller's.
    void (*on_hangup)(int call_object, bool primary);
    // One key of the caller's leg.
    void (*on_dtmf)(int call_object, const str& key);
    // A dialog timer of the kind with its argument ran out on the leg (row id).
    void (*on_timeout)(int call_object, const str& kind, const str& argument, int leg);
    // The caller's leg finished a file sent with the alert flag.
    void (*on_eof)(int call_object);
    // The answer to a hold request: true while the far end is connected.
    bool (*is_connected)(int call_object);
};
extern extcall_script_hooks extcall_script;

// The entries of the dispatch: each runs its entry and answers true, or
// answers false while the entry is null (the call is then treated as one
// without a script).
bool extcall_on_ringing(int call_object, const dialog_response_event& response);
// out_result: the entry's answer (false when it did not run).
bool extcall_on_connected(int call_object, const dialog_response_event& response, bool& out_result);
bool extcall_on_failed(int call_object, int code, const dialog_response_event& response);
bool extcall_on_hangup(int call_object, bool primary);
bool extcall_on_dtmf(int call_object, const str& key);
bool extcall_on_timeout(int call_object, const str& first, const str& second, int leg);
bool extcall_on_eof(int call_object);
// The hold query: false without the entry.
bool extcall_on_hold(int call_object);
