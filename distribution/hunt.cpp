// distribution/hunt.cpp -- the hunt-group script's object and its events:
// the first route (black list, night service), ringing, answer, failure,
// hang-up, the stage timer, hold and music (see the header).
#include "distribution/hunt.h"

#include "accounts/account_fields.h"
#include "accounts/destination_uri.h"
#include "accounts/email_notice_hooks.h"
#include "accounts/number_forms.h"
#include "calls/call_ending.h"
#include "calls/call_resources.h"
#include "calls/call_routing.h"
#include "calls/call_segments.h"
#include "calls/calls.h"
#include "calls/command_builders.h"
#include "db/column_names.h"
#include "db/moh_source.h"
#include "db/schema.h"
#include "ivr/extension_helpers.h"
#include "ivr/service_flags.h"
#include "registrar/presence_publishing.h"
#include "runtime/log.h"
#include "runtime/protocol_words.h"
#include "sip/name_addr.h"
#include "trunkcalls/outbound_call.h"
#include "trunkcalls/trunk_failover.h"

// Drives a hunt-group call from event to event, with the state word as the memory between the
// short-lived objects. on_route screens the caller and the night service, then sets hunt_stage0
// and lets next_stage ring the first members. While members ring, the stage timer or the failure
// of the last remaining leg calls next_stage again. The first answer stores hunt_connected_state;
// from then on further answers are refused, stage timeouts are ignored and a hang-up from either
// side ends the call.
const str hunt_stage0 = "stage0", hunt_stage1 = "stage1", hunt_stage2 = "stage2", hunt_stage3 = "stage3",
          hunt_connected_state = "connected";
const str hunt_timer_next = "next_hunt";

hunt::hunt(int call_object_id, int leg_id) : group_call_script(call_object_id, leg_id) {}

void hunt::send_ringing(const str& file)
{
    // The code chosen for the caller's leg decides the reason text: 180 goes out as ringing, any
    // other code as session progress.
    int code = leg_ringing_code(leg);
    sns_set_dialog_state(leg, call_id, file, true, false, false, str(), true, code,
                         code == 180 ? c_180_ringing : c_session_progress, str(), false);
}

void hunt::hangup_busy()
{
    hangup_call(call, 486, c_busy);
}

void hunt::route_to(const str& number)
{
    // hand_over gives up this object's hold on the call and returns the id, so the lines after it
    // must use `handed` instead of `call`.
    int handed = hand_over();
    route_call(group, handed, sip_uri(make_destination_uri(number, domain)), cobjs.get(handed, column::to));
}

str hunt::night_destination() const
{
    str night;
    find_night_destination(domain, hunts.get(group_row, column::flag), hunts.get(group_row, column::night), "", night);
    return night;
}

void hunt::on_route()
{
    // Member legs and a timer left from an earlier routing of the same call are removed first; a
    // leftover timer could otherwise push the new hunt on to its next stage too early.
    hangup_other_legs(call, leg);
    sns_clear_dialog_timeout(call_id);
    set_call_state(call, c_idle);
    send_ringing("$m/noise.wav");

    name_addr from(cobjs.get(call, column::from));
    // The caller's number is brought into global form for the domain first, and the same form
    // serves the lookup, the log and the notice.
    str number = to_global_number_for_domain(domain, from.uri().user());
    if (lookup_adrbook_type(0, number, domain) == "black") {
        if (log_enabled(3, 5))
            log_message(3, 5, str::format("Hunt: Caller %s is on black list, dropping the call", number), str::null);
        notify_domain_blacklist(number, domain);
        set_call_state(call, c_idle);
        hangup_call(call, 486, "Black listed Number");
        return;
    }
    // Looked up before any member is started, so at night the call leaves the group without a
    // phone having rung.
    str night = night_destination();
    if (!night.empty()) {
        if (log_enabled(3, 8))
            log_message(3, 8, "Hunt group: Night service", str::null);
        route_to(night);
        return;
    }
    // hunt_stage0 means that no stage has begun; next_stage turns it into hunt_stage1 and rings
    // the members within this same event.
    state = hunt_stage0;
    next_stage();
}

void hunt::on_ringing(const dialog_response_event&)
{
    set_call_state(call, c_alerting);
    send_ringing(ringback_file(group));
    set_call_segment(call, segment_ringing);
}

bool hunt::on_connected(const dialog_response_event& response)
{
    // Two members may pick up almost together. The first answer sets the state, and the second
    // finds it set and gets false.
    if (state == hunt_connected_state) {
        if (log_enabled(3, 3))
            log_message(3, 3, str::format("Hunt: Call %s already connected", response.call_id), str::null);
        return false;
    }
    int answering = find_leg_by_id(response.call_id);
    if (answering != 0)
        cobjs.set(call, column::ia, legs.get(answering, column::ext), false, false);
    sns_clear_dialog_timeout(response.call_id);
    state = hunt_connected_state;
    set_call_state(call, c_connected);
    set_call_segment(call, segment_talking);
    return true;
}

void hunt::on_failed(int code, const dialog_response_event& response)
{
    int failed = find_leg_by_id(response.call_id);
    if (failed == 0)
        return;
    int trunk = legs.get(failed, column::trunk).to_int();
    str number = legs.get(failed, column::number);
    // A trunk leg that failed with a code that allows failover is replaced by a new outbound leg
    // to the same number, and the hunt stays in its stage.
    if (trunk != 0 && check_trunk_failover(trunk, code, number)) {
        int member = legs.get(failed, column::ext).to_int();
        bool extension = member != 0 && users.get(member, column::type) == "extensions";
        int placed = 0;
        if (start_outbound_call(placed, call, leg, group, number,
                                extension ? get_extension_field(member, column::cell_conn) : str(),
                                legs.get(failed, column::prio).to_int()) == outbound_placed &&
            placed != 0) {
            // The new leg inherits `party`, by which start_members later decides whether to stop
            // it or let it ring on, and the member's `ext` if it stood for an extension.
            mark_leg(placed, legs.get(failed, column::party), extension ? member : 0);
            if (extension)
                update_account_blf(member, 0);
            return;
        }
    }
    // The count includes the caller's leg and the failed leg, whose row still exists. With two
    // members ringing there are 3 rows and the hunt waits for the other one; 2 rows mean that the
    // last member has failed, so the next stage starts without waiting for the timer.
    int rows = legs.count_rows(column::ref, str(call, 0));
    if (log_enabled(3, 6))
        log_message(3, 6, str::format("Hunt member returns error code (%d members)", rows), str::null);
    if (rows == 2)
        next_stage();
}

void hunt::on_hangup(bool primary)
{
    // While the stages are still ringing, a hang-up that is not the primary one leaves the call
    // alive for the other members.
    if (primary || state == hunt_connected_state)
        hangup_call(call, 486, c_busy);
}

void hunt::on_timeout(const str& first, const str&)
{
    // The state is tested as well because a stage timer may still fire after the answer, and a
    // connected call must not move to another stage.
    if (first == hunt_timer_next && state != hunt_connected_state)
        next_stage();
}

bool hunt::on_hold(bool) const
{
    return state == hunt_connected_state;
}

str hunt::music_on_hold() const
{
    str moh = hunts.get(group_row, column::moh);
    int row = moh.to_int();
    // An empty cell, a zero row, a row that no longer exists or a source owned by another domain
    // all fall through to the domain's own source.
    if (!moh.empty() && row != 0 && mohs.has_row(row)) {
        str owner = mohs.get(row, column::domain);
        if (owner.empty() || owner.to_int() == domain)
            return mohs.get(row, column::string);
    }
    return get_domain_moh_source(domain);
}
