// calls/call_record_hooks.cpp -- the hook of the call records and its null
// default (see the header).
#include "calls/call_record_hooks.h"

call_record_hooks call_record_calls = {nullptr, nullptr};

void record_ending_leg(int call_object, int leg)
{
    if (call_record_calls.write_leg)
        call_record_calls.write_leg(call_object, leg);
}

void purge_call_records(int setting_id, const walltime& now, table& records, const str& time_column)
{
    if (call_record_calls.purge)
        call_record_calls.purge(setting_id, now, records, time_column);
}
