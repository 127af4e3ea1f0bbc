// calls/hoot_script_hooks.h -- the way from the call model to the paging
// script: the script lives in distribution/, above calls/, which fills this
// table at start-up. One entry per method the dispatchers, the routing and
// the call removal call; each builds the script object from the call object,
// runs the method and writes the script's columns back.
// While an entry is null the event is dropped (a hold query answers false)
// and logged, so a call model without distribution/ stays consistent.
// Filled:  by wire_hook_tables (frame/hook_wiring.cpp) with
//          hoot_script_entries (distribution/hoot.h).
// Owns:    hoot_script.
// Lock:    none of its own: written once at start-up, read under
//          ctrl_run_mutex.
// Runs on: the application threads (the dispatchers of the call events).
#pragma once

#include "calls/event_records.h"
#include "runtime/str.h"

struct hoot_script_hooks {
    // The first event of a call to a paging group (the call object's `iu`).
    void (*on_route)(int call_object);
    void (*on_ringing)(int call_object, const dialog_response_event& response);
    void (*on_connected)(int call_object, const dialog_response_event& response);
    void (*on_failed)(int call_object, int code, const dialog_response_event& response);
    void (*on_hangup)(int call_object, bool primary);
    void (*on_timeout)(int call_object, const str& first, const str& second);
    // Always false: a page is never put on hold.
    bool (*on_hold)(int call_object, bool primary);
    // A file ended on the pager's leg.
    void (*on_eof)(int call_object);
    // A file ended on another leg (row id) of the call.
    void (*on_leg_eof)(int call_object, int leg);
    // The group's next ready recorded page is delivered when none is under way.
    void (*page_recorded_message)(int account_id);
};
extern hoot_script_hooks hoot_script;

// The entries, each a no-op (logged) while the table is empty.
void hoot_route(int call_object);
void hoot_ringing(int call_object, const dialog_response_event& response);
void hoot_connected(int call_object, const dialog_response_event& response);
void hoot_failed(int call_object, int code, const dialog_response_event& response);
void hoot_hangup(int call_object, bool primary);
void hoot_timeout(int call_object, const str& first, const str& second);
bool hoot_hold(int call_object, bool primary);
void hoot_eof(int call_object);
void hoot_leg_eof(int call_object, int leg);
void page_recorded_message(int account_id);

// A written recording that is a page message: the row becomes ready
// (`new` "false") and its group delivers it. False for any other file.
bool page_message_written(const str& file_name);
