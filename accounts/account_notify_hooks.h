// accounts/account_notify_hooks.h -- the account code's way to the phones of
// an account: a NOTIFY body to its subscribers (a "check-sync" that makes
// them restart), its message summary, its feature events and its own keys are sent by the
// registration code above this folder, which fills the table at start
// (calls/registration_events.h). While an entry is null nothing is sent,
// which the account code's own tests use.
// Filled:  by wire_hook_tables (frame/hook_wiring.cpp) with
//          account_notify_entries (calls/registration_events.h).
// Owns:    account_notify_calls.
// Lock:    ctrl_run_mutex, held by the caller.
// Runs on: the application's threads.
#pragma once

#include "runtime/str.h"

struct account_notify_hooks {
    // registrar/subscriber_notification.h: notify_account_subscribers.
    void (*notify_account_subscribers)(int account_id, int registration_row, const str& event,
                                       const str& content_type, const str& body);
    // registrar/message_waiting.h: send_mwi.
    void (*send_mwi)(int account_id, int registration_row);
    // registrar/feature_events.h: send_feature_event.
    void (*send_feature_event)(int account_id, bool dnd, bool cfa, bool cfb, bool cfn, int registration_row);
    // registrar/button_lists.h: refresh_profile_buttons.
    void (*refresh_profile_buttons)(int account_id);
};
extern account_notify_hooks account_notify_calls;
