// starcodes/starcode_call_moves.cpp -- the codes that move calls: the
// caller's calls into an open conference room, the held call to a number or
// to the own cell phone, and listening, teaching or barging into another
// extension's call (see starcode_call_handling.h).
#include "accounts/account_fields.h"
#include "accounts/account_lookup.h"
#include "accounts/destination_uri.h"
#include "accounts/permission_lists.h"
#include "calls/call_ending.h"
#include "calls/call_routing.h"
#include "calls/call_script_types.h"
#include "calls/call_segments.h"
#include "calls/calls.h"
#include "calls/command_builders.h"
#include "calls/conference_script_hooks.h"
#include "calls/park_pickup_hooks.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "registrar/call_type_publishing.h"
#include "runtime/log.h"
#include "runtime/protocol_words.h"
#include "starcodes/starcode_call_handling.h"
#include "starcodes/starcode_script.h"

static void starcode_moves_log(const str& text)
{
    if (log_enabled(3, 5))
        log_message(3, 5, text, str::null);
}

// A conference account whose room is open.
static bool starcode_open_room(int account_id)
{
    return users.get(account_id, column::type) == "conferences" &&
           conferences.get(users.get(account_id, column::id).to_int(), column::type) == "open";
}

// The named open room, or the domain's first.
static int starcode_find_room(const starcode& script, const str& argument)
{
    if (!argument.empty()) {
        int account_id = find_account(script.domain_id, argument, false);
        return account_id != 0 && starcode_open_room(account_id) ? account_id : 0;
    }
    str domain(script.domain_id, 0);
    for (int row = users.first_row_id(); row > 0; row = users.next_row_id(row))
        if (users.get(row, column::domain) == domain && starcode_open_room(row))
            return row;
    return 0;
}

// The other party of the account's call on that leg becomes the call's
// primary leg and the account's leg is dropped: the other leg, or 0.
static int starcode_keep_other_party(int call, int leg)
{
    int other = call_other_leg(call, leg);
    if (other == 0)
        return 0;
    cobjs.set(call, column::leg, str(other, 0), true, false);
    hangup_other_legs(call, other);
    return other;
}

// The calls join one mixer, keyed by the caller's account (not the room's),
// the room giving the calls their type.
str starcode_conference_code(starcode& script, const str& argument)
{
    int room = starcode_find_room(script, argument);
    if (room == 0) {
        starcode_moves_log("Conference: No suitable conference room found");
        return "unavail";
    }
    std::vector<int> own = legs.select_rows(column::ext, str(script.acting_account, 0), 0x7fffffff, 0, false);
    if (own.empty()) {
        starcode_moves_log("Conference: No calls found");
        return "unavail";
    }
    for (int leg : own) {
        if (leg == script.leg_row)
            continue;
        int call = legs.get(leg, column::ref).to_int();
        int other = starcode_keep_other_party(call, leg);
        if (other == 0)
            continue;
        str other_id = legs.get(other, column::id);
        sns_set_dialog_state(other, other_id, str(), false, false, false, str(), false, 200, c_ok, str(), false);
        sns_set_moh_file(other_id, str(), 0, -512);
        set_call_type(call, room, c_type_conference);
        conference_join_room(call, script.acting_account);
    }
    set_call_segment(script.call_object, str());
    set_call_type(script.call_object, room, c_type_conference);
    script.hand_over();
    conference_join_room(script.call_object, script.acting_account);
    return "trans";
}

// The held call's other party routed to the destination: "trans", or empty
// when the held call has no other party.
static str starcode_route_held_party(starcode& script, int held, const str& destination)
{
    int call = legs.get(held, column::ref).to_int();
    if (call_other_leg(call, held) == 0)
        return str();
    starcode_keep_other_party(call, held);
    route_call(script.acting_account, call, sip_uri(make_destination_uri(destination, script.domain_id)), str());
    return "trans";
}

str starcode_transfer_code(starcode& script, const str& argument)
{
    if (argument.empty()) {
        starcode_moves_log("Transfer: No destination behind the code");
        return "unavail";
    }
    int held = find_held_leg_of_account(script.acting_account);
    if (held == 0)
        return "unavail";
    return starcode_route_held_party(script, held, argument);
}

str starcode_held_call_to_cell_code(starcode& script)
{
    str cell_prefix = domains.get(script.domain_id, column::code_callcell);
    if (get_extension_field(script.acting_account, column::cell_dis).empty() || cell_prefix.empty())
        return "unavail";
    int held = find_held_leg_of_account(script.acting_account);
    if (held == 0 || !legs.get(held, column::trunk).empty())
        return "unavail";
    str word = starcode_route_held_party(script, held, cell_prefix + get_account_name(script.acting_account));
    return word.empty() ? str("unavail") : word;
}

str starcode_intercept_code(starcode& script, const str& argument, const char* column_name, const char* mode,
                            const char* not_found, const char* denied, const char* no_call)
{
    int target = find_account(script.domain_id, argument, false);
    if (target == 0) {
        starcode_moves_log(str::format(not_found, argument));
        return str();
    }
    if (!extension_permits(script.acting_account, target, column_name, false)) {
        starcode_moves_log(str::format(denied, argument));
        return str();
    }
    int leg = legs.find_first_row(column::ext, str(target, 0));
    if (leg == 0) {
        starcode_moves_log(no_call);
        return str();
    }
    return intercept_call(leg, script.leg_row, mode) ? str("tap") : str();
}
