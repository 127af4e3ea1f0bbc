// calls/call_hold.cpp -- a phone puts its call on hold or takes it back.
#include "calls/call_ending.h"
#include "calls/call_script_dispatch.h"
#include "calls/calls.h"
#include "calls/command_builders.h"
#include "calls/leg_event_dispatch.h"
#include "calls/leg_states.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/lock_check.h"
#include "runtime/log.h"
#include "runtime/protocol_words.h"
#include "runtime/time.h"

namespace call_hold {

const str state_holding = "holding";
const str state_onhold = "onhold";
const str reason_ok = "Ok";

bool is_hold_direction(const str& direction)
{
    // Every other direction, "sendrecv" or an empty one included, counts as taking the call back.
    return direction == "recvonly" || direction == "sendonly" || direction == "inactive";
}

// The call's hold time: a hold starts the clock, a take-back adds the held
// milliseconds to `dh`.
void note_hold_time(int call, bool hold)
{
    walltime now = walltime_now();
    if (hold) {
        cobjs.set(call, column::hs, now.to_text(), false, false);
        return;
    }
    str since = cobjs.get(call, column::hs);
    // A take-back without a running hold has nothing to add and leaves `dh` as it is.
    if (since.empty())
        return;
    walltime start;
    start.from_text(since);
    // `dh` sums up all holds of the call: with 4000 in it, a hold of 2500 ms makes it 6500.
    int held = cobjs.get(call, column::dh).to_int() + walltime::ms_since(now, start);
    cobjs.set(call, column::dh, str(held, 0), false, false);
    // An empty `hs` means that no hold is running, so a repeated take-back does not count the same
    // time twice.
    cobjs.set(call, column::hs, str(), false, false);
}

// The held party hears the music; both legs are answered again so that the
// core renegotiates their media.
void send_hold(int call, int leg, const str& call_id, int other, const str& other_id)
{
    sns_set_moh_file(other_id, script_music_on_hold(call), 65536, 4);
    sns_set_dialog_state(leg, call_id, str(), false, false, false, str(), false, 200, reason_ok, str(), false);
    sns_set_dialog_state(other, other_id, str(), false, false, false, str(), false, 200, reason_ok, str(), false);
}

}  // namespace call_hold

void dispatch_call_hold(const dialog_hold_event& event)
{
    expect_ctrl_run_mutex();
    using namespace call_hold;
    int leg = find_event_leg(event.call_id, "Hold", 1, 1);
    if (leg == 0)
        return;
    // A hold from a trunk leg is only logged: leg states, hold time and media stay untouched.
    if (!legs.get(leg, column::trunk).empty()) {
        if (log_enabled(3, 6))
            log_message(3, 6, "Call hold from trunk", str::null);
        return;
    }
    bool hold = is_hold_direction(event.state);
    int call = legs.get(leg, column::ref).to_int();
    // State and hold time are noted before the script is asked, so they are kept even when it
    // declines and the media is left alone.
    set_leg_state(leg, hold ? state_holding : c_connected);
    note_hold_time(call, hold);
    if (!script_hold_query(call, leg == call_primary_leg(call)))
        return;
    int other = call_other_leg(call, leg);
    // While the call has just this one leg, nobody is there to hear music or to be bridged.
    if (other == 0)
        return;
    set_leg_state(other, hold ? state_onhold : c_connected);
    str other_id = legs.get(other, column::id);
    if (hold)
        send_hold(call, leg, event.call_id, other, other_id);
    else
        connect_legs(other_id, event.call_id, true, false);
}
