// corebus/registration_commands.h -- the application's answers about
// registration bindings: their policy (SetRegisterPolicy), the answer to one
// held REGISTER (RegisterResponse) and a new password (SetPassword). The
// store lives above the bus (registrar/), so each handler reads its fields
// and hands them to registration_command_calls, which the frame fills.
// SendPassword gives a held PUBLISH its publisher's credentials; the
// publications live below the bus (sip/publish.h) and are called directly.
// Filled:  by wire_hook_tables (frame/hook_wiring.cpp) with
//          registration_command_entries (frame/router_wiring.h).
// Owns:    registration_command_calls.
// Lock:    srv_run_mutex, held by the caller (the command dispatcher).
// Runs on: the SIP worker.
#pragma once

#include "runtime/str.h"

struct registration_command_hooks {
    void (*set_policy)(const str& call_id, bool found, const str& trusted, const str& realm, const str& username,
                       const str& password, bool challenge_refresh);
    void (*answer)(const str& call_id, unsigned cseq, int code, const str& explanation, int expires);
    void (*set_password)(const str& call_id, const str& password);
    // Empties the store (Reset): every record, its timers and the index.
    void (*clear)();
};
extern registration_command_hooks registration_command_calls;

// Each gets the raw inner text of its command element and returns nothing.
// A realm, user name or explanation holding CR, LF or NUL (bound for a SIP
// header) refuses the whole command, logged. Passwords are never logged.
void soap_set_register_policy(const str& content);
// Code defaults to 200, Expires to 0.
void soap_register_response(const str& content);
void soap_set_password(const str& content);
// Index names the publisher (sip/publish.h); an index no PUBLISH is held
// under sends nothing and is logged there.
void soap_send_password(const str& content);
