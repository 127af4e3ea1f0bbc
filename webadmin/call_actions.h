// webadmin/call_actions.h -- the two list links that remove something at
// once: `delete_call` (the call lists: end a call in progress) and `msgdel`
// (the mailbox lists: delete a voicemail message of the session's account).
// Owns:    nothing; calls are calls/'s, messages rooms/'s.
// Lock:    ctrl_run_mutex, held by the caller (the form dispatch).
// Runs on: the web connection threads.
#pragma once

#include <map>

#include "runtime/str.h"

class http_request;

// The field names a call object. The system administrator ends any call
// (queue and hunt group calls through their scripts); any other session
// only a call of its current domain, with 486 "Busy Here". Returns false:
// the page follows.
bool delete_call_action(http_request& request, const str& action, const std::map<str, str>& fields,
                        const str& current_domain);
// The field names a `messages` row; it goes with its file only when it
// belongs to the session's account ("id"), whose lamps are then updated.
// Returns false: the page follows.
bool delete_message_action(http_request& request, const str& action, const std::map<str, str>& fields,
                           const str& current_domain);
