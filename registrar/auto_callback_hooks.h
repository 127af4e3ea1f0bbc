// registrar/auto_callback_hooks.h -- the way from the presence and feature
// codes of registrar/ to the automatic callbacks of ivr/camp_on.h, above.
// While the entry is null nothing is started.
// Filled:  by wire_hook_tables (frame/hook_wiring.cpp) with
//          auto_callback_entries (ivr/camp_on.h).
// Owns:    auto_callback_calls.
// Lock:    none of its own: written once at start-up, called under
//          ctrl_run_mutex.
// Runs on: the application threads.
#pragma once

struct auto_callback_hooks {
    void (*run)(int account_id);
};
extern auto_callback_hooks auto_callback_calls;

// The account has just become free: its waiting callbacks may start.
void start_auto_callbacks(int account_id);
