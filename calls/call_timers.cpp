// calls/call_timers.cpp -- a dialog timer that the application armed on a
// leg ran out.
#include "calls/call_script_dispatch.h"
#include "calls/calls.h"
#include "calls/leg_event_dispatch.h"
#include "calls/prepaid_charging.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/lock_check.h"

// Routes an expired dialog timer by its first argument: the charging timer goes to prepaid
// charging, any other to the call's script. A leg lookup that gives 0 ends the event.
void dispatch_call_timeout(const dialog_timeout_event& event)
{
    expect_ctrl_run_mutex();
    int leg = find_event_leg(event.call_id, "Timeout", 1, 1);
    if (leg == 0)
        return;
    int call = legs.get(leg, column::ref).to_int();
    // Charging expiries return here, so script_timer isn't called for them.
    if (event.arg1 == charge_timer_name) {
        charge_call_interval(call, leg, event.call_id, str(), false);
        return;
    }
    script_timer(call, event.arg1, event.arg2, leg);
}
