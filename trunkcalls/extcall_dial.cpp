// trunkcalls/extcall_dial.cpp -- how the external-call script dials, and
// what it does when the outgoing leg fails (see extcall.h).
#include "trunkcalls/extcall.h"

#include "accounts/account_fields.h"
#include "accounts/account_lookup.h"
#include "accounts/destination_uri.h"
#include "accounts/dial_plans.h"
#include "calls/call_ending.h"
#include "calls/call_routing.h"
#include "calls/calls.h"
#include "calls/dialled_strings.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/log.h"
#include "sip/sip_uri.h"
#include "trunkcalls/extcall_words.h"
#include "trunkcalls/outbound_call.h"
#include "trunkcalls/trunk_failover.h"

namespace {

// Places the script's outgoing calls and decides what follows when a leg fails. A chosen
// destination is either routed to an internal account or stored and dialled through the dial plan;
// a failure comes back through the same dialling step, with a later dial-plan position or with the
// next destination. Whenever another script takes the call object over, the columns are written
// first and handed_over is set, so this object leaves them alone afterwards.
const str reason_not_found = "Not Found";
const str state_terminated = "terminated";

// Another outgoing leg of the call than the failed one has not ended yet
// (several phones of an extension ring at once).
bool other_leg_still_rings(int call_object, int failed_leg)
{
    // The primary leg is left out, since it would otherwise count as one still ringing.
    int primary = call_primary_leg(call_object);
    for (int other : call_legs(call_object))
        if (other != failed_leg && other != primary && legs.get(other, column::state) != state_terminated)
            return true;
    return false;
}

}  // namespace

bool extcall::dial(const str& number, int start_position)
{
    // Without an account name, or with one that is not found, the script's own account dials.
    int dialling = account_name().empty() ? 0 : find_account(domain_id, account_name(), false);
    if (dialling == 0)
        dialling = account_id;
    // The dial plan may give the call object to another account's script,
    // which then owns these columns.
    write_before_hand_over();
    int new_leg = 0;
    int result = start_outbound_call(new_leg, call_object, leg_id, dialling, number, str(), start_position);
    switch (result) {
    case outbound_placed:
        destination = number;
        set_state(extcall_noise);
        return true;
    // True although nothing was placed: the script has entered its own state for this, so callers
    // must neither try another destination nor hang up.
    case outbound_no_credit:
        set_state(extcall_empty);
        return true;
    case outbound_handed_over:
        handed_over = true;
        return true;
    default:
        return false;
    }
}

void extcall::call_destination(const str& number, const str& limit)
{
    if (users.get(account_id, column::type) == "callingcards") {
        int found = find_account(domain_id, number, false);
        // Only a calling card whose `intern` is "true" reaches internal accounts directly;
        // otherwise the number goes through the dial plan like any other.
        if (found != 0 && callingcards.get(users.get(account_id, column::id).to_int(), column::intern) == "true") {
            if (log_enabled(3, 7))
                log_message(3, 7, str::format("Extcall: Dialling internal account %s", format_arg(number)),
                            str::null);
            write_before_hand_over();
            handed_over = true;
            route_call(found, call_object, sip_uri(make_destination_uri(number, domain_id)), str());
            return;
        }
    }
    // Destination and limit are set before dialling because dial writes the columns out first.
    destination = number;
    talk_limit() = limit;
    if (dial(number, dial_plan_first_preference))
        return;
    if (is_answered())
        set_state(extcall_notallowed);
    else
        hangup_call(call_object, 404, reason_not_found);
}

void extcall::on_failed(int code, const str& reason, const str& failed_leg_id)
{
    // A leg that can no longer be found changes nothing in the call.
    int failed = find_leg_by_id(failed_leg_id);
    if (failed == 0)
        return;
    int trunk = legs.get(failed, column::trunk).to_int();
    if (trunk != 0) {
        // The failed leg's dial-plan position; dialling the same destination again continues after
        // it, so the entry that just failed is not repeated.
        int prio = legs.get(failed, column::prio).to_int();
        if (check_trunk_failover(trunk, code, legs.get(failed, column::number)) && dial(destination, prio))
            return;
        if (!further.empty()) {
            // "201 202 203" makes 201 the destination and leaves "202 203" for later failures.
            int blank = further.find(" ");
            destination = blank < 0 ? further : further.left(blank);
            further = blank < 0 ? str() : further.substr(blank + 1).trim(' ');
            if (dial(destination, dial_plan_first_preference))
                return;
        }
    } else if (failed != call_primary_leg(call_object) && other_leg_still_rings(call_object, failed)) {
        // One phone of several has failed; the call goes on while another outgoing leg has not
        // ended.
        return;
    }
    // A connected call stays up and changes to the busy state for 486 or the error state for other
    // codes; otherwise the call ends with the failed leg's own code and reason.
    if (cobjs.get(call_object, column::state) == extcall_connected)
        set_state(code == 486 ? extcall_busy : extcall_error);
    else
        hangup_call(call_object, code, reason);
}
