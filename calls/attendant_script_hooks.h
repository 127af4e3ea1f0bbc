// calls/attendant_script_hooks.h -- the way from the call model to the
// attendant script (the calls to extensions and auto attendants): the script
// lives in ivr/, above calls/, which fills this table at start-up
//. One entry per method the dispatchers and the routing
// call; each builds the script object from the call object, runs the method
// and writes the script's columns back.
// While an entry is null the event is dropped (a query answers false) and
// logged, so a call model without ivr/ stays consistent.
// Filled:  by wire_hook_tables (frame/hook_wiring.cpp) with
//          attendant_script_entries (ivr/attendant.h).
// Owns:    attendant_script.
// Lock:    none of its own: written once at start-up, read under
//          ctrl_run_mutex.
// Runs on: the application threads (the dispatchers of the call events).
#pragma once

#include "calls/event_records.h"
#include "runtime/str.h"

struct attendant_script_hooks {
    // A new call: the extension's account (0 for an auto attendant, whose
    // account is the call object's `iu`) and the auto-attendant flag.
    void (*on_route)(int call_object, int extension_account, bool attendant_flag);
    // An intercom call or a call to the cell phones of the extension named.
    void (*on_route_intercom)(int call_object, const str& target);
    void (*on_route_cell)(int call_object, const str& target);
    void (*on_ringing)(int call_object, const dialog_response_event& response);
    // True when the script takes the answer: the dispatcher then cancels the
    // other legs and bridges the call.
    bool (*on_connected)(int call_object, const dialog_response_event& response);
    void (*on_failed)(int call_object, int code, const dialog_response_event& response, const str& redirect);
    void (*on_hangup)(int call_object, bool primary);
    void (*on_dtmf)(int call_object, const str& key);
    void (*on_leg_dtmf)(int call_object, const str& call_id, const str& key);
    void (*on_timeout)(int call_object, const str& first, const str& second);
    // True while the script's state word is "connected".
    bool (*on_hold)(int call_object, bool primary);
    void (*on_eof)(int call_object);
    // A leg other than the primary one (its bus Call-ID) ended a playback.
    void (*on_leg_eof)(int call_object, const str& call_id);
    // Turns the call object into a plain attendant call on the leg (a
    // picked-up or taken-over call).
    void (*convert_to_attendant)(int call_object, int leg);
};
extern attendant_script_hooks attendant_script;

// The entries, each a no-op (logged) while the table is empty.
void attendant_route(int call_object, int extension_account, bool attendant_flag);
void attendant_route_intercom(int call_object, const str& target);
void attendant_route_cell(int call_object, const str& target);
void attendant_ringing(int call_object, const dialog_response_event& response);
bool attendant_connected(int call_object, const dialog_response_event& response);
void attendant_failed(int call_object, int code, const dialog_response_event& response, const str& redirect);
void attendant_hangup(int call_object, bool primary);
void attendant_dtmf(int call_object, const str& key);
void attendant_leg_dtmf(int call_object, const str& call_id, const str& key);
void attendant_timeout(int call_object, const str& first, const str& second);
bool attendant_hold(int call_object, bool primary);
void attendant_eof(int call_object);
void attendant_leg_eof(int call_object, const str& call_id);
void convert_to_attendant(int call_object, int leg);
