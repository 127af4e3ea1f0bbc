// accounts/scheduled_conference_hooks.cpp -- the entry of the scheduled
// conference table (see the header).
#include "accounts/scheduled_conference_hooks.h"

#include "runtime/log.h"

// Passes a schedule's deletion on through a function pointer that is null until filled; the test
// before the call turns an early request into a log line at most.
scheduled_conference_hooks scheduled_conference_calls = {nullptr};

void remove_scheduled_conference(int schedule_id)
{
    if (!scheduled_conference_calls.delete_schedule) {
        if (log_enabled(3, 0))
            log_message(3, 0, str::format("Conference: no scheduled conferences to delete schedule %d", schedule_id),
                        str::null);
        return;
    }
    scheduled_conference_calls.delete_schedule(schedule_id);
}
