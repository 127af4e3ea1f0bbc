// net/black_list_event_standin.h -- the BlackListAdr bus event, as a hook until
// the core control bus is built. The core's event_black_list_adr (which builds
// the BlackListAdr event and queues it with send_sns_event) replaces this file;
// until it registers, the hook is null and no event is sent.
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
