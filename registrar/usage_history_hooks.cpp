// registrar/usage_history_hooks.cpp -- the usage history's table and its
// entries (see the header).
#include "registrar/usage_history_hooks.h"

usage_history_hooks usage_history_calls = {nullptr, nullptr};

void note_call_usage(const str& key, const walltime& time, int calls, int legs)
{
    if (usage_history_calls.record_calls)
        usage_history_calls.record_calls(key, time, calls, legs);
}

void note_registration_usage(const walltime& time, int all_rows, int bindings)
{
    if (usage_history_calls.record_registrations)
        usage_history_calls.record_registrations(time, all_rows, bindings);
}
