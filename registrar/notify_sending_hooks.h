// registrar/notify_sending_hooks.h -- the way from the notifications to
// registered phones to the core: SendNotify is built by the call model's
// bus end, which sits above this folder and fills the table at start
// (calls/registration_events.h). While the entry is null nothing is sent
// over the bus, which the in-process tests use when they set a recorder.
// Filled:  by wire_hook_tables (frame/hook_wiring.cpp) with
//          notify_sending_entries (calls/registration_events.h).
// Owns:    notify_sending_calls.
// Lock:    ctrl_run_mutex, held by the caller.
// Runs on: the application's threads.
#pragma once

#include "runtime/str.h"

struct notify_sending_hooks {
    // SendNotify inside the dialog of the registration or subscription call_id.
    void (*send_notify)(const str& call_id, const str& event, const str& content_type, const str& body);
};
extern notify_sending_hooks notify_sending_calls;
