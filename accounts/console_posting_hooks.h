// accounts/console_posting_hooks.h -- the way from the folders below web/ to
// the web attendant console: the updates that webcontent/ builds for a
// changed extension, leg or park orbit, and the posting and waking of web/'s
// long-poll waiters. While an entry is empty the update is neither built nor
// posted, so a daemon without the web console stays consistent.
// Filled:  by wire_hook_tables (frame/hook_wiring.cpp) with
//          console_posting_entries.
// Owns:    console_postings.
// Lock:    none of its own: written once at start-up, called under
//          ctrl_run_mutex.
// Runs on: the application threads.
#pragma once

#include "runtime/str.h"

struct console_posting_hooks {
    // Queues the update of that kind ("extensions", "calls", "orbit") for the
    // waiting consoles of the domain that watch the account, and wakes them.
    void (*post_state_change)(int account_id, int domain_id, const str& xml, const str& kind);
    // Advances the call-state token and wakes the call-state waiters.
    void (*post_call_state_change)();
    // The call-state token: the decimal count of call-state changes.
    str (*call_state_token)();
    // The console's update for the account's changed column; empty when
    // there is nothing to send.
    str (*build_console_extension_update)(int account_id, const str& column, const str& value);
    // The console's call element of the leg as the account sees it.
    str (*build_console_call_update)(int account_id, int call_object, int leg_id, bool inbound);
    // The console's update of a park orbit (a wake-up of the watchers).
    str (*build_console_orbit_update)(int orbit_account, int call_object, int leg_id, bool inbound);
    // Whether a console session of the domain watches the account. An update
    // nobody watches is neither built nor posted: registrations and calls
    // change accounts all the time, and building an extension's update reads
    // its domain's queues. While empty every update is built.
    bool (*is_watched)(int account_id, int domain_id);
};
extern console_posting_hooks console_postings;

// Unless the web console is switched off or nobody watches the account: the
// account's update for the column, posted with kind "extensions" when it is
// not empty.
void post_console_extension_update(int account_id, const str& column, const str& value);

// Unless the web console is switched off: the call element of the leg for the
// account, posted with kind "calls" in the account's domain.
void post_console_call_update(int account_id, int call_object, int leg_id, bool inbound);

// Unless the web console is switched off: the orbit account's update, posted
// with kind "orbit" in its domain (it wakes the consoles watching the orbit);
// nothing for account 0.
void post_console_orbit_update(int orbit_account, int call_object, int leg_id);

// Advances the call-state token and wakes the requests that wait for it.
void post_console_call_state_change();

// The call-state token; "0" while the table is empty.
str console_call_state_token();
