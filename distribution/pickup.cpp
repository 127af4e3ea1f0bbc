// distribution/pickup.cpp -- call pickup (see the header).
#include "distribution/pickup.h"

#include <vector>

#include "accounts/account_fields.h"
#include "accounts/account_lookup.h"
#include "accounts/space_words.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "ivr/attendant_state.h"
#include "registrar/registration_lookups.h"
#include "runtime/log.h"
#include "runtime/protocol_words.h"
#include "runtime/time.h"
#include "runtime/lock_check.h"

namespace {

const str pickup_hunt_connected = "connected";
const str pickup_acd_ringing = "ringing";
const str pickup_acd_next = "next";
const str pickup_acd_waiting = "waiting";
// A call must have rung this long before a directed pickup takes it.
const int pickup_min_age_ms = 1000;

void pickup_log_failed()
{
    if (log_enabled(3, 7))
        log_message(3, 7, str("Undirected call pickup failed"), str::null);
}

// The call objects whose `iu` is the account, in row order.
std::vector<int> pickup_calls_of_account(int account_id)
{
    std::vector<int> out;
    str wanted(account_id, 0);
    for (int row = cobjs.first_row_id(); row > 0; row = cobjs.next_row_id(row))
        if (cobjs.cell(row, column::iu) == wanted)
            out.push_back(row);
    return out;
}

// The whole seconds of a segment start ("<seconds>.<milliseconds>").
long long pickup_start_seconds(int call)
{
    return (long long)cobjs.get(call, column::ss).field(0, '.').to_uint();
}

// The queue call to take among the calls: the first ringing, else the first
// "next", else the waiting call that started first (a later call of the same
// second wins); 0 when none.
int pickup_queue_call(const std::vector<int>& calls)
{
    for (const str* state : {&pickup_acd_ringing, &pickup_acd_next})
        for (int call : calls)
            if (cobjs.cell(call, column::is) == *state)
                return call;
    int best = 0;
    for (int call : calls)
        if (cobjs.cell(call, column::is) == pickup_acd_waiting &&
            (best == 0 || pickup_start_seconds(call) <= pickup_start_seconds(best)))
            best = call;
    return best;
}

int pickup_leg_of(int call)
{
    return call == 0 ? 0 : cobjs.get(call, column::leg).to_int();
}

// A ringing extension call of the target old enough to be picked up.
int pickup_ringing_extension_leg(int target, int own_leg)
{
    str wanted(target, 0);
    for (int row = legs.first_row_id(); row > 0; row = legs.next_row_id(row)) {
        if (row == own_leg || legs.cell(row, column::ext) != wanted)
            continue;
        int call = legs.get(row, column::ref).to_int();
        if (cobjs.cell(call, column::type) != c_type_attendant || !is_ringing_state(cobjs.get(call, column::is)))
            continue;
        walltime start;
        start.from_text(cobjs.get(call, column::ss));
        int age = walltime::ms_since(walltime_now(), start);
        if (age >= pickup_min_age_ms)
            return pickup_leg_of(call);
        if (log_enabled(3, 4))
            log_message(3, 4,
                        str::format("Ignoring directed pickup request for call leg because the difference of %d is too short",
                                    age),
                        str::null);
    }
    return 0;
}

// The account a call of the domain rings for: the extension an attendant
// call reaches (first word of `i1`), else the script's account.
int pickup_call_target(int call)
{
    if (cobjs.cell(call, column::type) == c_type_attendant) {
        int reached = cobjs.get(call, column::i1).field(0, ' ').to_int();
        if (reached != 0)
            return reached;
    }
    return cobjs.get(call, column::iu).to_int();
}

}  // namespace

int pickup_directed_leg(int account_id, int own_leg, const str& target_name, int log_flag)
{
    expect_ctrl_run_mutex();
    int target = find_account(get_account_domain(account_id), target_name, false);
    if (!may_watch_dialog(target, account_id)) {
        if (log_enabled(3, 7))
            log_message(3, 7,
                        str::format("User %s has not permission to pick up a call from %s",
                                    get_account_name(account_id), target_name),
                        str::null);
        return 0;
    }
    str type = users.get(target, column::type);
    if (type == "extensions")
        return pickup_ringing_extension_leg(target, own_leg);
    if (type == "hunts") {
        for (int call : pickup_calls_of_account(target))
            if (cobjs.cell(call, column::is) != pickup_hunt_connected)
                return pickup_leg_of(call);
        return 0;
    }
    if (type == "acds")
        return pickup_leg_of(pickup_queue_call(pickup_calls_of_account(target)));
    if (type == "ivrnodes") {
        std::vector<int> calls = pickup_calls_of_account(target);
        return calls.empty() ? 0 : pickup_leg_of(calls.front());
    }
    if (log_flag != 0 && log_enabled(3, 7))
        log_message(3, 7, str::format("Cannot perform directed pick up for account %s with type %s", target_name, type),
                    str::null);
    return 0;
}

int pickup_undirected_leg(int account_id, int own_leg)
{
    expect_ctrl_run_mutex();
    std::vector<str> names = space_words(get_extension_field(account_id, column::pickups));
    if (!names.empty()) {
        for (const str& name : names) {
            int leg = pickup_directed_leg(account_id, own_leg, name, 0);
            if (leg != 0)
                return leg;
        }
        pickup_log_failed();
        return 0;
    }
    // Only the calls whose target lets the account watch it: a target that
    // keeps its calls from the account's lamps keeps them from its pickup.
    str domain(get_account_domain(account_id), 0);
    std::vector<int> hunt_calls, extension_calls, queue_calls;
    for (int row = cobjs.first_row_id(); row > 0; row = cobjs.next_row_id(row)) {
        if (cobjs.cell(row, column::domain) != domain || !may_watch_dialog(pickup_call_target(row), account_id))
            continue;
        const str& type = cobjs.cell(row, column::type);
        if (type == c_type_hunt && cobjs.cell(row, column::is) != pickup_hunt_connected)
            hunt_calls.push_back(row);
        else if (type == c_type_attendant && is_ringing_state(cobjs.get(row, column::is)))
            extension_calls.push_back(row);
        else if (type == c_type_acd)
            queue_calls.push_back(row);
    }
    int call = !hunt_calls.empty() ? hunt_calls.front()
               : !extension_calls.empty() ? extension_calls.front()
                                          : pickup_queue_call(queue_calls);
    if (call == 0) {
        pickup_log_failed();
        return 0;
    }
    return pickup_leg_of(call);
}
