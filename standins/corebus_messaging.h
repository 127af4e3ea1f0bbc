// standins/corebus_messaging.h -- stand-in for the messaging and other
// commands (NOTIFY, MESSAGE, DNS, reset, advice of charge) until they
// land in corebus/: each handler only logs that it was called.
// Owns:    nothing.
// Lock:    srv_run_mutex, held by the caller (the command dispatcher).
// Runs on: the SIP worker.
#pragma once

#include "runtime/str.h"

// Each gets the raw inner text of its command element.
void soap_send_notify(const str& content);
void soap_send_notify_talk(const str& content);
void soap_reset(const str& content);
void soap_send_message(const str& content);
void soap_dns_request(const str& content);
void soap_send_aoc(const str& content);
