// standins/sip_dialog_cseqs.h -- stand-in for the CSeq counters of dialogs
// until they land in sip/: each call goes to a hook that tests set; while a
// hook is null nothing happens.
// Owns:    dialog_cseq_calls.
// Lock:    srv_run_mutex, held by the callers.
// Runs on: the caller's thread.
#pragma once

#include "runtime/str.h"

struct dialog_cseq_hooks {
    void (*new_dialog_cseq)(const str& call_id, const str& tag);
    void (*remove_dialog_cseq)(const str& call_id, const str& tag);
};
extern dialog_cseq_hooks dialog_cseq_calls;

// Starts the counter of the dialog (Call-ID, local tag); an existing one stays.
void new_dialog_cseq(const str& call_id, const str& tag);
void remove_dialog_cseq(const str& call_id, const str& tag);
