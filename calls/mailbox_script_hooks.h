// calls/mailbox_script_hooks.h -- the way from the call model and the
// attendant to the mailbox script (calls of type "mailbox") and to the
// Diversion value of a call sent to a mailbox: both live in rooms/, above
// calls/, which fills this table at start-up. Each script entry builds the
// script object from the call object, runs the method and writes the
// script's columns back.
// While an entry is null the event is dropped and logged.
// Filled:  by wire_hook_tables (frame/hook_wiring.cpp) with
//          mailbox_script_entries (rooms/mailbox.h).
// Owns:    mailbox_script.
// Lock:    none of its own: written once at start-up, read under
//          ctrl_run_mutex.
// Runs on: the application threads (the dispatchers of the call events).
#pragma once

#include "runtime/str.h"

struct mailbox_script_hooks {
    // The call (type "mailbox", `iu` the mailbox's account) enters the
    // mailbox; owner: the caller is treated as the mailbox's owner.
    void (*on_route)(int call_object, bool owner);
    void (*on_dtmf)(int call_object, const str& key);
    void (*on_hangup)(int call_object);
    void (*on_timeout)(int call_object, const str& first, const str& second);
    void (*on_eof)(int call_object);
    // The greeting star code: the owner's call enters the mailbox in the
    // recording of the greeting.
    void (*start_from_star_code)(int call_object);
    // Writes the call object's `diversion`: why (reason word) and from whom
    // (the mailbox's account) the call was diverted.
    void (*set_call_diversion)(int call_object, int account_id, const str& reason);
};
extern mailbox_script_hooks mailbox_script;

// The entries, each a no-op (logged) while the table is empty.
void mailbox_route(int call_object, bool owner);
void mailbox_dtmf(int call_object, const str& key);
void mailbox_hangup(int call_object);
void mailbox_timeout(int call_object, const str& first, const str& second);
void mailbox_eof(int call_object);
void mailbox_record_greeting(int call_object);
void note_call_diversion(int call_object, int account_id, const str& reason);
