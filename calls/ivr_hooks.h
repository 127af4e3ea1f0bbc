// calls/ivr_hooks.h -- what the call model asks of the attendant's helpers:
// the code that relays a leg's ringing, the spoken prompt lists, the
// mailbox a dialled text addresses by the domain's mailbox prefix and the
// end of a playback on a leg marked "mailbox".
// They live in ivr/, above calls/, which fills this table at start-up
//; while an entry is null the answer uses 183 and
// leaves the spoken piece out, no dialled text reaches a mailbox by the
// domain's prefix, and every end of playback goes to the call's script.
// Filled:  by wire_hook_tables (frame/hook_wiring.cpp) with
//          ivr_call_entries (ivr/ivr_services.h).
// Owns:    ivr_calls.
// Lock:    none of its own: written once at start-up, read under
//          ctrl_run_mutex.
// Runs on: the HTTP worker.
#pragma once

#include "runtime/str.h"

struct ivr_hooks {
    // 180 or 183: the code that relays the ringing of the leg (row id).
    int (*leg_ringing_code)(int leg_id);
    // Prompt lists in the call's language: the text's characters one by
    // one, a telephone number in groups, "press" and the key.
    str (*say_digits)(const str& text);
    str (*say_phone_number)(const str& number);
    str (*say_press_keys)(const str& key, const str& language);
    // The account whose mailbox the dialled text addresses through the
    // domain's mailbox prefix; 0 when none.
    int (*find_mailbox_by_prefix)(int domain_id, const str& dialled);
    // True when the leg's `symbol` has "mailbox" as its second word: the
    // call's script then gets a "mailbox" timeout and the end of playback is
    // consumed.
    bool (*handle_mailbox_symbol_eof)(int leg_id);
    // The account of the domain whose cell phone has the number; 0 when none
    // (and while the entry is null).
    int (*find_user_by_cell)(int domain_id, const str& number);
};
extern ivr_hooks ivr_calls;
