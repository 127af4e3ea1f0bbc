// accounts/scheduled_call_hooks.cpp -- the schedule's table and its entries
// (see the header).
#include "accounts/scheduled_call_hooks.h"

#include "runtime/log.h"

// Forwards schedule requests through a table of function pointers that start out null. Each
// function tests its own entry before calling it and logs the request when it is null, so a partly
// filled table works for the entries it has.
scheduled_call_hooks scheduled_call_calls = {};

// A schedule call without the scheduler: our own wiring fault.
static void scheduler_missing(const char* what)
{
    if (log_enabled(0, 4))
        log_message(0, 4, str::format("Scheduler: no schedule for %s", what), str::null);
}

void add_scheduled_call(const str& due_time, int account_id, const str& purpose, const str& number,
                        const str& extra)
{
    // Leaving here keeps the null pointer from being called; the caller gets no sign of it.
    if (!scheduled_call_calls.add)
        return scheduler_missing("add_scheduled_call");
    scheduled_call_calls.add(due_time, account_id, purpose, number, extra);
}

void remove_scheduled_call(int account_id, const str& purpose)
{
    if (!scheduled_call_calls.remove)
        return scheduler_missing("remove_scheduled_call");
    scheduled_call_calls.remove(account_id, purpose);
}

str next_wakeup_time(const str& time_of_day, const str& timezone_name)
{
    if (!scheduled_call_calls.next_wakeup_time) {
        scheduler_missing("next_wakeup_time");
        // The fallback is the input itself, such as "7:30", and not a walltime text.
        return time_of_day;
    }
    return scheduled_call_calls.next_wakeup_time(time_of_day, timezone_name);
}
