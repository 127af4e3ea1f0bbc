// distribution/orbit_parking.cpp -- parking and finding parked calls (see the
// header).
#include "distribution/orbit_parking.h"

#include "accounts/account_fields.h"
#include "accounts/account_lookup.h"
#include "accounts/console_posting_hooks.h"
#include "accounts/space_words.h"
#include "calls/calls.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "distribution/orbit.h"
#include "registrar/call_type_publishing.h"
#include "registrar/presence_publishing.h"
#include "registrar/registration_lookups.h"
#include "runtime/log.h"
#include "runtime/protocol_words.h"
#include "runtime/time.h"
#include "runtime/lock_check.h"

namespace {

// Parks a held call and looks parked calls up again, using the call objects themselves as the only
// record of which orbit is taken. Parking goes from the account's held leg to a free orbit, then
// to the other party's leg, and only then writes the call object and runs the orbit script. Each
// check that can refuse comes before the first write, so a return of 0 leaves the call on hold as
// it was. The scans rely on the control mutex staying locked.
const str park_leg_state_holding = "holding";

// The orbit account of that name in the domain when no call sits on it; 0
// otherwise.
int park_free_orbit(int domain, const str& name)
{
    int candidate = find_account(domain, name, false);
    if (candidate == 0 || !is_orbit_account(candidate) || park_first_call_of(candidate) != 0)
        return 0;
    return candidate;
}

// The first free orbit of the account's list; 0 (logged) when none.
int park_free_orbit_of_list(int account_id, int domain, const str& list)
{
    // List order is preference order: with "71 72 73" and 71 occupied, 72 is taken.
    for (const str& name : space_words(list)) {
        int candidate = park_free_orbit(domain, name);
        if (candidate != 0)
            return candidate;
    }
    if (log_enabled(3, 5))
        log_message(3, 5,
                    str::format("The call of user %s cannot be parked as there was no free orbit available in %s",
                                get_account_name(account_id), list),
                    str::null);
    return 0;
}

}  // namespace

int park_first_call_of(int account_id)
{
    expect_ctrl_run_mutex();
    // Zero stands for no account; without this exit the scan would search for the text "0".
    if (account_id == 0)
        return 0;
    str wanted(account_id, 0);
    for (int row = cobjs.first_row_id(); row > 0; row = cobjs.next_row_id(row))
        if (cobjs.cell(row, column::iu) == wanted)
            return row;
    return 0;
}

int park_held_leg(int account_id)
{
    expect_ctrl_run_mutex();
    str wanted(account_id, 0);
    int best = 0;
    walltime best_start;
    for (int row = legs.first_row_id(); row > 0; row = legs.next_row_id(row)) {
        if (legs.cell(row, column::ext) != wanted || legs.cell(row, column::state) != park_leg_state_holding)
            continue;
        walltime start;
        start.from_text(cobjs.get(legs.get(row, column::ref).to_int(), column::hs));
        // The latest start wins and a tie keeps the earlier row: starts of 100, 300 and 300 ms
        // choose the second. A best whose time is 0 gives way to the next holding leg, so a call
        // without a usable hold time is chosen only when nothing better follows.
        if (best == 0 || best_start.ms == 0 || best_start < start) {
            best = row;
            best_start = start;
        }
    }
    return best;
}

int park_orbit_call(int account_id, int, const str& orbit_name)
{
    expect_ctrl_run_mutex();
    int held = park_held_leg(account_id);
    if (held == 0) {
        if (log_enabled(3, 5))
            log_message(3, 5,
                        str::format("Could not find call of user %s that should be parked", get_account_name(account_id)),
                        str::null);
        return 0;
    }
    int domain = get_account_domain(account_id);
    int chosen = 0;
    if (!orbit_name.empty()) {
        // A named orbit that is unknown or occupied ends the attempt; the account's list is not
        // tried instead.
        chosen = park_free_orbit(domain, orbit_name);
        if (chosen == 0)
            return 0;
        if (log_enabled(3, 8))
            log_message(3, 8, str::format("Parking call on orbit %s", orbit_name), str::null);
    } else {
        str list = get_extension_field(account_id, column::orbits).trim(str::lws);
        if (list.empty())
            return 0;
        chosen = park_free_orbit_of_list(account_id, domain, list);
        if (chosen == 0)
            return 0;
    }
    int call = legs.get(held, column::ref).to_int();
    // The leg to park is the party that was put on hold, not the account's own leg.
    int other = call_other_leg(call, held);
    // A hold whose other party already left has nobody to park.
    if (other == 0)
        return 0;
    // These three writes fill the columns the orbit object copies in its constructor: orbit
    // account, parker and parked leg. They must all be done before it is built.
    set_call_type(call, chosen, c_type_orbit);
    cobjs.set(call, column::ia, str(account_id, 0), false, false);
    cobjs.set(call, column::leg, str(other, 0), false, false);
    // This ends the legs other than the parked one, so `held` must not be used afterwards.
    orbit(call, other).on_route();
    // Lamps and consoles are told last, when the call object already shows the orbit as occupied.
    update_account_blf(chosen, 0);
    post_console_orbit_update(chosen, call, other);
    return chosen;
}

int find_orbit_call(int account_id, int, const str& orbit_name)
{
    expect_ctrl_run_mutex();
    int domain = get_account_domain(account_id);
    if (!orbit_name.empty()) {
        int named = find_account(domain, orbit_name, false);
        if (!is_orbit_account(named) && !is_ivrnode_account(named))
            return 0;
        // Taking a caller out of an IVR node is a pickup: the node must let
        // the account pick up its calls, as a directed pickup checks.
        if (is_ivrnode_account(named) && !may_watch_dialog(named, account_id)) {
            if (log_enabled(3, 7))
                log_message(3, 7,
                            str::format("User %s has not permission to pick up a call from %s",
                                        get_account_name(account_id), orbit_name),
                            str::null);
            return 0;
        }
        // Orbits and IVR nodes share this lookup, because in both cases the account sits in the
        // call's `iu`.
        return park_first_call_of(named);
    }
    str list = get_extension_field(account_id, column::orbits).trim(str::lws);
    if (list.empty()) {
        str wanted_domain(domain, 0);
        // Without a list the choice follows row order, not parking time, and covers the account's
        // own domain only.
        for (int row = cobjs.first_row_id(); row > 0; row = cobjs.next_row_id(row))
            if (cobjs.cell(row, column::domain) == wanted_domain && cobjs.cell(row, column::type) == c_type_orbit)
                return row;
        return 0;
    }
    for (const str& name : space_words(list)) {
        int named = find_account(domain, name, false);
        // IVR nodes in the list are passed over here; they can be reached only by giving their
        // name.
        if (!is_orbit_account(named))
            continue;
        int call = park_first_call_of(named);
        if (call != 0)
            return call;
    }
    return 0;
}
