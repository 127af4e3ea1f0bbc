// calls/event_leg_lookup.cpp -- the leg an event names, or the line that
// says no leg has that name (see calls/leg_event_dispatch.h).
#include "calls/calls.h"
#include "calls/leg_event_dispatch.h"
#include "runtime/lock_check.h"
#include "runtime/log.h"

int find_event_leg(const str& call_id, const char* kind, int log_category, int log_level)
{
    expect_ctrl_run_mutex();
    int leg = find_leg_by_id(call_id);
    if (leg == 0 && log_enabled(log_category, log_level))
        log_message(log_category, log_level, str::format("%s: Call %s not found", kind, call_id), str::null);
    return leg;
}
