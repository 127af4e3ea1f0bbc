// corebus/leg_message_commands.h -- the requests the application sends inside
// a call leg's dialog: SendNotifyTalk (a NOTIFY that makes a phone answer or
// talk) and SendAOC (an INFO with advice of charge).
// Owns:    nothing beyond the request fields of the call port named.
// Lock:    srv_run_mutex, held by the caller (the command dispatcher).
// Runs on: the SIP worker.
#pragma once

#include "runtime/str.h"

// Each gets the raw inner text of its command element and answers nothing on
// the bus. A leg that does not resolve to an allocated port: nothing is sent
// and nothing logged. An Event holding CR, LF or NUL refuses SendNotifyTalk
// (logged).
void soap_send_notify_talk(const str& content);
void soap_send_aoc(const str& content);
