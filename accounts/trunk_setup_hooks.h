// accounts/trunk_setup_hooks.h -- the way from the accounts, which sit below
// the call model, to the trunk set-up in the core: a new account or domain
// changes the numbers and names a trunk of its domain answers for, so the
// trunk is sent again. The call model fills it at start-up (calls/
// trunk_setup.h); while it is null nothing is sent, which the accounts' own
// tests rely on when they set a recorder.
// Filled:  by wire_hook_tables (frame/hook_wiring.cpp) with
//          trunk_setup_entries (calls/trunk_setup.h).
// Owns:    trunk_setup_calls.
// Lock:    ctrl_run_mutex, held by the caller.
// Runs on: the application's threads.
#pragma once

struct trunk_setup_hooks {
    void (*send_trunk_setup)(int trunk_id);
};
extern trunk_setup_hooks trunk_setup_calls;

// Sends every trunk of the domain to the core again (SetupTrunk).
void send_domain_trunk_setups(int domain_id);
