// accounts/csta_event_hooks.h -- the way of the account, registration and
// call code to the CSTA monitors of apis/: a leg's state change and a
// feature change of an account become event frames of the monitoring
// application. While an entry is null nothing is sent.
// Filled:  by wire_hook_tables (frame/hook_wiring.cpp) with
//          csta_event_entries (apis/csta_call_events.h).
// Owns:    csta_event_calls.
// Lock:    ctrl_run_mutex, held by the caller.
// Runs on: the application's threads.
#pragma once

#include "runtime/str.h"

struct csta_event_hooks {
    // apis/csta_call_events.h: csta_notify_leg_state (leg row id, unused
    // text, state word or empty for the leg's own, reason word).
    void (*notify_leg_state)(int leg_id, const str& text, const str& state, const str& reason);
    // apis/csta_feature_events.h: csta_notify_feature (account, column name
    // or "REGISTER", new value).
    void (*notify_feature)(int account_id, const str& column, const str& value);
};
extern csta_event_hooks csta_event_calls;

// The entries, when filled (so the callers need no test of their own).
void hooked_csta_notify_leg_state(int leg_id, const str& text, const str& state, const str& reason);
void hooked_csta_notify_feature(int account_id, const str& column, const str& value);
