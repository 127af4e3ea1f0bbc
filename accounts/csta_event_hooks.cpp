// accounts/csta_event_hooks.cpp -- the CSTA event hook table (see the header).
#include "accounts/csta_event_hooks.h"

// Passes leg and feature events on through two function pointers that start out null; each wrapper
// tests only its own pointer and drops the event when that is null.
csta_event_hooks csta_event_calls = {nullptr, nullptr};

void hooked_csta_notify_leg_state(int leg_id, const str& text, const str& state, const str& reason)
{
    if (csta_event_calls.notify_leg_state != nullptr)
        csta_event_calls.notify_leg_state(leg_id, text, state, reason);
}

void hooked_csta_notify_feature(int account_id, const str& column, const str& value)
{
    if (csta_event_calls.notify_feature != nullptr)
        csta_event_calls.notify_feature(account_id, column, value);
}
