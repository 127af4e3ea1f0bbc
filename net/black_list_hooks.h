// net/black_list_hooks.h -- the BlackListAdr bus event of the access list. The
// core's end of the bus sits above net/, so the event goes through a hook it
// sets at start-up; while the hook is null no event is sent.
// Filled:  by wire_hook_tables (frame/hook_wiring.cpp) with
//          black_list_entry (corebus/corebus_hook_entries.h).
// Owns:    black_list_adr_hook.
// Lock:    none: the hook is set once at start-up, before the threads run.
// Runs on: the caller's thread (the access list calls it with no lock held).
#pragma once

#include "runtime/str.h"

// address: ip_to_string with brackets; listed: true when just black-listed,
// false when a success released the failure count; reason may be empty.
typedef void (*black_list_adr_fn)(const str& address, bool listed, const str& reason);
extern black_list_adr_fn black_list_adr_hook;

void event_black_list_adr(const str& address, bool listed, const str& reason);
