// calls/call_hangups.cpp -- the core reports that a leg hung up.
#include "calls/call_ending.h"
#include "calls/call_script_dispatch.h"
#include "calls/calls.h"
#include "calls/command_builders.h"
#include "calls/leg_event_dispatch.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/lock_check.h"

namespace call_hangups {

const str tap_listen = "listen";
const str state_terminated = "terminated";
const str reason_busy_here = "Busy Here";

// A leg that listened in on another leaves that leg's media.
void leave_listened_leg(int leg)
{
    int listened = legs.get(leg, column::listener).to_int();
    if (listened == 0 || legs.get(leg, column::tap) != tap_listen || !legs.has_row(listened))
        return;
    sns_set_listener(legs.get(listened, column::id), str(), legs.get(leg, column::id));
}

// Whoever listened in on this leg has nothing left to hear.
void end_listeners(int leg)
{
    for (int listener : legs.select_rows(column::listener, str(leg, 0), 1 << 30, 0, false))
        hangup_call(legs.get(listener, column::ref).to_int(), 486, reason_busy_here);
}

}  // namespace call_hangups

void dispatch_call_hangup(const dialog_hangup_event& event)
{
    expect_ctrl_run_mutex();
    using namespace call_hangups;
    int leg = find_event_leg(event.call_id, "Hangup", 1, 8);
    if (leg == 0)
        return;
    leave_listened_leg(leg);
    int call = legs.get(leg, column::ref).to_int();
    int primary = call_primary_leg(call);
    end_listeners(leg);
    // A leg the application ended itself has had its script's say already.
    if (legs.get(leg, column::state) != state_terminated &&
        script_hangup(call, leg == primary) == script_outcome::fallback)
        script_hangup_fallback(call);
    end_leg(call, leg, event.report);
}
