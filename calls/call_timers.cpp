// calls/call_timers.cpp -- a dialog timer that the application armed on a
// leg ran out.
#include "calls/call_script_dispatch.h"
#include "calls/calls.h"
#include "calls/leg_event_dispatch.h"
#include "db/schema.h"

namespace call_timers {

// The prepaid charging arms this timer for its next interval.
const str timer_charging = "tocrg";

}  // namespace call_timers

void dispatch_call_timeout(const dialog_timeout_event& event)
{
    using namespace call_timers;
    int leg = find_event_leg(event.call_id, "Timeout", 1, 1);
    if (leg == 0)
        return;
    int call = legs.get(leg, "ref").to_int();
    if (event.arg1 == timer_charging)
        return;
    script_timer(call, event.arg1, event.arg2, leg);
}
