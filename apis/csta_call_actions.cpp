// apis/csta_call_actions.cpp -- the checked call operations of the external
// interfaces (see the header).
#include "apis/csta_call_actions.h"

#include <vector>

#include "accounts/account_fields.h"
#include "accounts/account_lookup.h"
#include "accounts/destination_uri.h"
#include "calls/call_ending.h"
#include "calls/call_routing.h"
#include "calls/calls.h"
#include "calls/command_builders.h"
#include "calls/leg_event_dispatch.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/lock_check.h"
#include "sip/sip_uri.h"
#include "starcodes/click_to_dial.h"

namespace {

// Resolves a device address and a call id to an account and a leg, then acts on that leg's call
// through the hold, hangup, routing and click-to-dial code. The lookups answer 0 for nothing
// found, and the actions use the leg they are given without looking it up again, so a lookup has
// to succeed first. Both transfer forms share one routine, which makes its refusals before its
// first write.
const str action_busy_here = "Busy Here";
const str action_holding = "holding";
const str action_hold_direction = "recvonly";
const str action_retrieve_direction = "sendrecv";

// Hold and retrieve differ only in the direction put into the event: "recvonly" holds, "sendrecv"
// takes back.
void action_change_direction(int leg, const str& direction)
{
    dialog_hold_event event;
    event.call_id = legs.get(leg, column::id);
    event.state = direction;
    dispatch_call_hold(event);
}

// The newest leg of the call besides the given one; 0 when there is none.
int action_other_leg(int call_object, int leg)
{
    // Each match overwrites the one before, so the result is the newest leg only while call_legs
    // lists the oldest first: of 4, 7 and 9 with 9 given, 7 remains.
    int other = 0;
    for (int candidate : call_legs(call_object))
        if (candidate != leg)
            other = candidate;
    return other;
}

// The re-routing transfer of both requests; deflect marks the leg first.
call_action_result action_reroute(int leg, int account_id, const str& destination, bool deflect,
                                   str& out_other_leg_id)
{
    expect_ctrl_run_mutex();
    // Cleared ahead of the refusals, so a failed request leaves no earlier id with the caller.
    out_other_leg_id = str();
    if (!call_action_destination_is_safe(destination))
        return call_action_invalid_destination;
    int call_object = legs.get(leg, column::ref).to_int();
    int other = action_other_leg(call_object, leg);
    if (other == 0)
        return call_action_no_other_leg;
    // The kept party's own account places the new call; account_id only supplies the domain for
    // the destination.
    int other_account = legs.get(other, column::ext).to_int();
    cobjs.set(call_object, column::leg, str(other, 0), true, false);
    if (deflect) {
        // Read when the leg ends: its end is reported as a diversion.
        legs.set(leg, column::redirect, destination, false, false);
        legs.set(leg, column::reason, "redirected", true, false);
    }
    out_other_leg_id = legs.get(other, column::id);
    // Spares only the kept leg, so the given leg ends here too; the redirect marks must already be
    // written by now.
    hangup_other_legs(call_object, other);
    sip_uri uri(make_destination_uri(destination, get_account_domain(account_id)));
    route_call(other_account, call_object, uri, str());
    return call_action_done;
}

}  // namespace

const char* call_action_error_text(call_action_result result)
{
    switch (result) {
    case call_action_done:
        return "";
    case call_action_invalid_device:
        return "invalidDeviceID";
    case call_action_invalid_destination:
        return "invalidCalledDeviceID";
    case call_action_invalid_call:
    case call_action_no_other_leg:
        break;
    }
    // A call without another party is reported like an unknown call, and so is a value outside the
    // enumeration.
    return "invalidCallID";
}

int call_action_device_account(const str& device, int domain)
{
    expect_ctrl_run_mutex();
    int account = find_account_by_address(device, false);
    // Domain 0 switches the domain check off. With domain 5 asked for, an account of domain 3
    // gives the same 0 as an unknown address.
    if (account == 0 || (domain != 0 && get_account_domain(account) != domain))
        return 0;
    return account;
}

int call_action_account_leg(int account_id, const str& call_id)
{
    expect_ctrl_run_mutex();
    // Account 0 means no account; without this test a leg whose ext reads as 0 would match it.
    if (account_id == 0 || call_id.empty())
        return 0;
    int leg = find_leg_by_id(call_id);
    if (leg == 0 || legs.get(leg, column::ext).to_int() != account_id)
        return 0;
    return leg;
}

call_action_result call_action_find_leg(const str& device, const str& call_id, int domain, int& out_account,
                                        int& out_leg)
{
    // Set before the device lookup, because an unknown device returns without reaching the leg
    // lookup.
    out_leg = 0;
    out_account = call_action_device_account(device, domain);
    if (out_account == 0)
        return call_action_invalid_device;
    out_leg = call_action_account_leg(out_account, call_id);
    return out_leg == 0 ? call_action_invalid_call : call_action_done;
}

void call_action_clear(int leg)
{
    expect_ctrl_run_mutex();
    hangup_call(legs.get(leg, column::ref).to_int(), 486, action_busy_here);
}

bool call_action_is_holding(int leg)
{
    expect_ctrl_run_mutex();
    return legs.get(leg, column::state) == action_holding;
}

void call_action_hold(int leg)
{
    expect_ctrl_run_mutex();
    action_change_direction(leg, action_hold_direction);
}

void call_action_retrieve(int leg)
{
    expect_ctrl_run_mutex();
    action_change_direction(leg, action_retrieve_direction);
}

void call_action_answer(int leg)
{
    expect_ctrl_run_mutex();
    // Changes no row itself: the leg keeps its state until later events report an answer.
    sns_send_notify_talk(legs.get(leg, column::id), "talk");
}

bool call_action_destination_is_safe(const str& destination)
{
    if (destination.empty())
        return false;
    for (int i = 0; i < destination.length(); i++) {
        // The unsigned type matters: where char is signed, a byte such as 0xC3 would be -61 and
        // fail the blank test below, refusing every non-ASCII text.
        unsigned char c = (unsigned char)destination.data()[i];
        if (c <= ' ' || c == 0x7f || c == '<' || c == '>' || c == '"')
            return false;
    }
    return true;
}

call_action_result call_action_single_step_transfer(int leg, int account_id, const str& destination,
                                                    str& out_other_leg_id)
{
    return action_reroute(leg, account_id, destination, false, out_other_leg_id);
}

call_action_result call_action_deflect(int leg, int account_id, const str& destination)
{
    // Receives the kept leg's id, which the shared routine hands out but a deflection does not
    // pass on.
    str other_leg_id;
    return action_reroute(leg, account_id, destination, true, other_leg_id);
}

bool call_action_start_call(int account_id, const str& destination, bool at_once, str& out_leg_id)
{
    expect_ctrl_run_mutex();
    str own_number = get_account_name(account_id);
    // A consultation request sets at_once; a make-call request does so only when its autoOriginate
    // text is doNotPrompt.
    if (at_once)
        return start_c2d2_call(out_leg_id, account_id, own_number, destination, str());
    return start_c2d_call(out_leg_id, account_id, own_number, destination, str());
}
