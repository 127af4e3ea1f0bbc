// calls/registration_events.h -- the handlers of the core's four registration
// events: each decodes its event and hands it to the registration processing
// (registrar/registration_processing.h), whose answers go back through the
// builders of this folder.
// Owns:    nothing; fills registrar's registration_answer_calls and
//          notify_sending_calls, and the
//          accounts' registration_password_calls and account_notify_calls.
// Lock:    ctrl_run_mutex, held by dispatch_sns_event's caller.
// Runs on: the HTTP worker.
#pragma once

#include "runtime/str.h"

// Each takes the event element's raw content, entities still escaped.
void soap_rru(const str& content);
void soap_register_request(const str& content);
void soap_get_register_policy(const str& content);
void soap_register_expires(const str& content);

// Points the registration processing's answers and NOTIFY bodies (and the
// accounts' password push and notifications) at the bus. Start-up calls it under ctrl_run_mutex before the HTTP
// worker drains the first event.
void install_registration_answers();
