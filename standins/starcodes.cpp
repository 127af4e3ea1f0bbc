// standins/starcodes.cpp -- scheduled calls until the caller scripts land.
#include "standins/starcodes.h"

#include "standins/standin_log.h"

void run_scheduled_calls()
{
}

void schedule_wakeup_calls()
{
    standin_called("schedule_wakeup_calls");
}

str next_wakeup_time(const str& time_of_day, const str&)
{
    standin_called("next_wakeup_time");
    return time_of_day;
}

void add_scheduled_call(const str&, int, const str&, const str&, const str&)
{
    standin_called("add_scheduled_call");
}

void remove_scheduled_call(int, const str&)
{
    standin_called("remove_scheduled_call");
}

bool extension_permits(int, int, const str&, bool default_value)
{
    standin_called("extension_permits");
    return default_value;
}
