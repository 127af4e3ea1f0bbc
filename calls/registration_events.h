// calls/registration_events.h -- the handlers of the core's four registration
// events: each decodes its event and hands it to the registration processing
// (registrar/registration_processing.h), whose answers go back through the
// builders of this folder.
// Owns:    nothing; gives the entries of registrar's registration_answer_calls
//          and notify_sending_calls, and of the accounts'
//          registration_password_calls and account_notify_calls, which the
//          frame's wiring unit (frame/hook_wiring.cpp) puts in.
// Lock:    ctrl_run_mutex, held by dispatch_sns_event's caller.
// Runs on: the HTTP worker.
#pragma once

#include "accounts/account_notify_hooks.h"
#include "accounts/registration_rows.h"
#include "registrar/notify_sending_hooks.h"
#include "registrar/registration_answer_hooks.h"
#include "runtime/str.h"

// Each takes the event element's raw content, entities still escaped.
void soap_rru(const str& content);
void soap_register_request(const str& content);
void soap_get_register_policy(const str& content);
void soap_register_expires(const str& content);

// The registration processing's answers and NOTIFY bodies, and the accounts'
// password push and notifications, sent over the bus.
registration_answer_hooks registration_answer_entries();
notify_sending_hooks notify_sending_entries();
registration_password_hooks registration_password_entries();
account_notify_hooks account_notify_entries();
