// webcontent/acd_list_answers.h -- the two answers a queue page polls: the
// calls in the queue as table rows ("acd_calls") and the queue's statistics
// ("acd_agents"). Many agents poll one queue, so each answer is kept per
// queue for 5 and 60 seconds and served to every request in that time.
// Owns:    the two answer caches (entries are renewed, never removed).
// Lock:    ctrl_run_mutex, held by the callers.
// Runs on: the web connection threads; the counts on the status dump's thread
//          with the same lock.
#pragma once

#include <map>

#include "runtime/str.h"

// The list envelope with the queue's calls as escaped table rows; the labels
// name a connected, a ringing and any other call. Cached per queue for 5 s,
// whoever asks with whatever labels.
str ajax_acd_calls(int queue_id, int domain_id, const str& connected_label, const str& ringing_label,
                   const str& waiting_label);

// The list envelope with the queue's statistics, which build_acd_statistics
// leaves in the session's variables. Cached per queue for 60 s.
str ajax_acd_agents(int queue_id, std::map<str, str>& session_variables);

// The number of queues each cache holds an answer for (the status dump).
int ajax_acd_calls_count();
int ajax_acd_agents_count();
