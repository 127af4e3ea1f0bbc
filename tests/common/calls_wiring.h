// tests/common/calls_wiring.h -- the tests put the call model's registration
// answers and notifications into the tables of registrar/ and accounts/, as
// the daemon's wiring unit does at start-up.
#pragma once

#include "calls/registration_events.h"

inline void wire_registration_answers()
{
    registration_answer_calls = registration_answer_entries();
    notify_sending_calls = notify_sending_entries();
    registration_password_calls = registration_password_entries();
    account_notify_calls = account_notify_entries();
}
