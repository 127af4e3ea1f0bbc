// sip/dialog_cseqs.h -- the CSeq counters of the dialogs the server core
// takes part in (call legs, registration NOTIFYs, trunks).
// Owns:    dialog_cseqs.
// Lock:    srv_run_mutex, held by every caller.
// Runs on: the SIP threads of the server core and the SIP worker.
#pragma once

#include <map>
#include <utility>

#include "runtime/str.h"

// Dialog name ("CALL-ID TAG", or the Call-ID alone for an empty tag) ->
// (next CSeq number, CSeq number of the last INVITE; 0 before the first).
extern std::map<str, std::pair<int, int>> dialog_cseqs;

// Starts a counter at a random number below 32768; an existing one stays.
void new_dialog_cseq(const str& call_id, const str& tag);
void remove_dialog_cseq(const str& call_id, const str& tag);
// The CSeq number of the next request of the dialog: ACK and CANCEL reuse the
// last INVITE's number (RFC 3261 17.1.1.3, 9.1), every other method takes the
// next one. Without a counter: a random number, nothing kept.
int next_dialog_cseq(const str& method, const str& call_id, const str& tag);
