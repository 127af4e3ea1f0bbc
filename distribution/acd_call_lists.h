// distribution/acd_call_lists.h -- a queue's calls shown to people: the
// history of its last call records and its current calls as HTML table
// rows for the web pages, and the phone directory (XML) of its current
// calls, from which a ringing or waiting caller is picked up by dialling
// the entry. They change nothing.
// Owns:    nothing.
// Lock:    ctrl_run_mutex, held by the caller.
// Runs on: the application threads.
#pragma once

#include "registrar/acd_directory_hooks.h"
#include "runtime/str.h"

// One row per record of the queue, newest first, at most max_rows (none for
// 0 or less): the local "MM/DD hh:mm" of `s`, caller, called party, the
// answering agent's name-addr and the four durations.
void emit_acd_call_history(str& out_rows, int queue_account_id, int max_rows);
// One row per live call of the queue in call object order: caller, called
// party, the state text (connected_text, ringing_text or other_text by the
// call's `is`) and the time since its segment began as minutes:seconds.
void emit_acd_current_calls(str& out_rows, int domain_id, int queue_account_id, const str& connected_text,
                            const str& ringing_text, const str& other_text);
// The phone directory of the queue's live calls: ringing, then waiting, then
// connected entries, each group in call order; the domain's `code_connect`
// and the caller's leg id as the telephone of the first two. Every text is
// escaped for XML. The empty text when the queue has no call.
void build_acd_call_directory_xml(str& out_xml, int domain_id, int queue_account_id);

// The entries of registrar/acd_directory_hooks.h.
acd_directory_hooks acd_directory_entries();
