// calls/caller_script_hooks.h -- the way from the call model and the folders
// below starcodes/ (the attendant's camp-on callbacks) to the script of the
// calls the system places itself (class caller): it lives in starcodes/,
// above calls/, which fills this table at start-up. Each event entry builds
// the script object from the call object, runs the method and writes the
// script's columns back.
// While an entry is null the event is dropped (a query answers false), no
// call is created (call object 0) and the drop is logged.
// Filled:  by wire_hook_tables (frame/hook_wiring.cpp) with
//          caller_script_entries (starcodes/caller_script.h).
// Owns:    caller_script.
// Lock:    none of its own: written once at start-up, read under
//          ctrl_run_mutex.
// Runs on: the application threads (the dispatchers of the call events).
#pragma once

#include "calls/event_records.h"
#include "runtime/str.h"

struct caller_script_hooks {
    void (*on_connected)(int call_object, const dialog_response_event& response);
    void (*on_failed)(int call_object, int code, const dialog_response_event& response, const str& redirect);
    void (*on_dtmf)(int call_object, const str& key);
    void (*on_timeout)(int call_object, const str& first, const str& second);
    bool (*on_hold)(int call_object, bool primary);
    void (*on_eof)(int call_object);
    // A new "caller" call object owned by the account with its From and To
    // texts; 0 when none could be made.
    int (*create)(int account_id, const str& from, const str& to);
    // Rings the number for the call's account (camp-on callback); swap: the
    // parties change places before the call is connected.
    void (*start_camp)(int call_object, const str& number, bool swap, int seconds);
};
extern caller_script_hooks caller_script;

// The entries, each a no-op (logged) while the table is empty.
void caller_connected(int call_object, const dialog_response_event& response);
void caller_failed(int call_object, int code, const dialog_response_event& response, const str& redirect);
void caller_dtmf(int call_object, const str& key);
void caller_timeout(int call_object, const str& first, const str& second);
bool caller_hold(int call_object, bool primary);
void caller_eof(int call_object);
int create_caller_call(int account_id, const str& from, const str& to);
void start_caller_camp(int call_object, const str& number, bool swap, int seconds);
