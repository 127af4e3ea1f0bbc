// standins/web_hooks.h -- stand-ins for the entries of the web server's hook
// table (web/web_hooks.h) until their owners land: every CSTA request is
// answered with the framed "serviceNotSupported" error.
// SOAP (501), LDAP (input dropped) and ajax.htm (404) keep the table's null
// behaviour.
// Owns:    nothing.
// Lock:    ctrl_run_mutex, held by the callers.
// Runs on: main at start-up; the web connection threads.
#pragma once

#include "runtime/str.h"
#include "web/web_hooks.h"

// The stand-ins' entries of web_hooks (the others null).
web_hook_table web_standin_entries();

// The CSTA frame of an XML text: two zero bytes, the 16-bit big-endian length
// of the whole frame, the 4-character invoke id, the text.
str csta_frame(const str& invoke_id, const str& xml);
