// accounts/instant_message_hooks.h -- the way from the folders below
// starcodes/ (the call model's relay of a phone's MESSAGE, the push of
// button lists to phones) to the sending of an instant message to every
// registration of an account. While the entry is null nothing is sent, the
// result is 0 and "Instant messages are not available" is logged.
// Filled:  by wire_hook_tables (frame/hook_wiring.cpp) with
//          instant_message_entries (starcodes/instant_message.h).
// Owns:    instant_message_calls.
// Lock:    none of its own: written once at start-up, called under
//          ctrl_run_mutex.
// Runs on: the application threads.
#pragma once

#include "runtime/str.h"

struct instant_message_hooks {
    // One MESSAGE to every registration of to_account; the number of
    // registrations.
    int (*send)(int from_account, int to_account, const str& body, const str& content_type, const str& subject);
};
extern instant_message_hooks instant_message_calls;

int send_instant_message(int from_account, int to_account, const str& body, const str& content_type,
                         const str& subject);
