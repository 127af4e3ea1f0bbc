// sip/digest_answer_hooks.h -- where the answer to a challenge is kept for the
// later requests of the same leg or trunk registration. The call ports and
// the trunks sit above sip/, so the folders that own them fill this table at
// start-up; while an entry is null the answer is used once and not kept.
// Filled:  by wire_hook_tables (frame/hook_wiring.cpp) with
//          digest_answer_entries (corebus/corebus_hook_entries.h).
// Owns:    digest_answer_calls.
// Lock:    none of its own: filled at start-up; called with srv_run_mutex held.
// Runs on: the SIP threads of the server core.
#pragma once

#include <vector>

#include "runtime/str.h"
#include "sip/digest_answer.h"

struct digest_answer_hooks {
    // The call port of the slot answered a challenge to one of its requests.
    void (*store_for_port)(int slot, const digest_answer_state& state);
    // A REGISTER of this Call-ID (a trunk's registration) answered a challenge.
    void (*store_for_registration)(const str& call_id, const digest_answer_state& state);
    // The hosts whose challenges the credentials of the slot's call port
    // answer (a trunk's own targets, else the host of the leg's first
    // INVITE); false when the port names none, and the request's own
    // destination decides.
    bool (*targets_for_port)(int slot, std::vector<str>& out_targets);
};
extern digest_answer_hooks digest_answer_calls;
