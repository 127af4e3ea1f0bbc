// calls/call_script_dispatch.cpp -- the table of script methods by call type
// and event (see the header). Each function is one column of the table; each
// case is one cell.
#include "calls/call_script_dispatch.h"

#include "calls/acd_script_hooks.h"
#include "calls/attendant_script_hooks.h"
#include "calls/call_ending.h"
#include "calls/call_routing.h"
#include "calls/call_script_types.h"
#include "calls/caller_script_hooks.h"
#include "calls/conference_script_hooks.h"
#include "calls/extcall_script_hooks.h"
#include "calls/hoot_script_hooks.h"
#include "calls/hunt_script_hooks.h"
#include "calls/ivrnode_script_hooks.h"
#include "calls/mailbox_script_hooks.h"
#include "calls/park_pickup_hooks.h"
#include "calls/service_flag_script_hooks.h"
#include "calls/starcode_script_hooks.h"
#include "db/column_names.h"
#include "db/moh_source.h"
#include "db/schema.h"
#include "registrar/call_type_publishing.h"
#include "runtime/lock_check.h"

namespace {

// The script families that the dispatchers switch over. The value other stands for any type word
// outside the table in kind_of, including an empty one, and reaches the default branch of each
// switch.
enum class script_kind { attendant, acd, conference, caller, hoot, hunt, ivrnode, mailbox, orbit, srvflag, starcode,
                         extcall, other };

script_kind kind_of(const str& type)
{
    // The table holds addresses of the type words, so their text is read when a call is compared
    // and not when the table is set up.
    static const struct {
        const str* word;
        script_kind kind;
    } words[] = {
        {&c_type_attendant, script_kind::attendant}, {&c_type_acd, script_kind::acd},
        {&c_type_conference, script_kind::conference}, {&c_type_caller, script_kind::caller},
        {&c_type_hoot, script_kind::hoot}, {&c_type_hunt, script_kind::hunt},
        {&c_type_ivrnode, script_kind::ivrnode}, {&c_type_mailbox, script_kind::mailbox},
        {&c_type_orbit, script_kind::orbit}, {&c_type_srvflag, script_kind::srvflag},
        {&c_type_starcode, script_kind::starcode}, {&c_type_extcall, script_kind::extcall},
    };
    for (const auto& w : words)
        if (type == *w.word)
            return w.kind;
    return script_kind::other;
}

// The type is read from the row at each event, so once set_call_type has changed it the next event
// goes to the new script.
script_kind call_kind(int call_object)
{
    return kind_of(cobjs.get(call_object, column::type));
}

// An entry that may be missing (the external-call script's): ran when it
// did, else the outcome of a call without a script.
script_outcome ran_or(bool ran, script_outcome otherwise)
{
    return ran ? script_outcome::ran : otherwise;
}

}  // namespace

bool is_call_script_type(const str& type)
{
    return kind_of(type) != script_kind::other;
}

// The script a call to an account of each type runs: its type word, whether
// the account becomes the call's `iu` (an extension's call is the
// attendant's, with no account of its own), and the first event.
static const struct {
    // The account's own type word, a different vocabulary from the call type: an account of type
    // "hunts" gives a call of type c_type_hunt.
    const char* account_type;
    const str* call_type;
    // When false, set_call_type gets account 0 and the account travels only as an argument of
    // route.
    bool owned;
    // The entries are lambdas without captures, which convert to plain function pointers. Only the
    // extensions entry uses the account argument; the others leave it unnamed because
    // set_call_type has already been given it.
    void (*route)(int call_object, int account);
} account_scripts[] = {
    {"extensions", &c_type_attendant, false, [](int call, int account) { attendant_route(call, account, false); }},
    {"attendants", &c_type_attendant, true, [](int call, int) { attendant_route(call, 0, true); }},
    {"callingcards", &c_type_extcall, true, [](int call, int) { start_extcall(call, str()); }},
    {"hunts", &c_type_hunt, true, [](int call, int) { group_route(hunt_script, call); }},
    {"conferences", &c_type_conference, true, [](int call, int) { conference_route(call); }},
    {"orbits", &c_type_orbit, true, [](int call, int) { orbit_route(call); }},
    {"hoots", &c_type_hoot, true, [](int call, int) { hoot_route(call); }},
    {"acds", &c_type_acd, true, [](int call, int) { group_route(acd_script, call); }},
    {"srvflags", &c_type_srvflag, true, [](int call, int) { service_flag_route(call); }},
    {"ivrnodes", &c_type_ivrnode, true, [](int call, int) { ivrnode_route(call); }},
};

// Picks the first table row whose account type matches exactly. For account 7 of type "hunts" it
// calls set_call_type with 7 and the hunt word, then group_route with hunt_script; for account 7
// of type "extensions" it calls set_call_type with 0 and the attendant word, then attendant_route
// with 7.
void run_account_script(int call_object, int account)
{
    str type = users.get(account, column::type);
    for (const auto& script : account_scripts) {
        if (type != script.account_type)
            continue;
        // The type is set before the route method starts, because every later event finds its
        // script through that column.
        set_call_type(call_object, script.owned ? account : 0, *script.call_type);
        script.route(call_object, account);
        return;
    }
    // Reached when no row matches. Call types such as mailbox, caller and starcode have no row
    // here, so a call cannot enter those scripts by this way.
    hangup_call(call_object, 404, "Not Found");
}

// ACD and hunt calls share the group methods and differ only in the script descriptor passed
// first; the same pairing holds in the other dispatchers.
script_outcome script_ringing(int call_object, const dialog_response_event& response)
{
    expect_ctrl_run_mutex();
    switch (call_kind(call_object)) {
    case script_kind::attendant: attendant_ringing(call_object, response); return script_outcome::ran;
    case script_kind::acd: group_ringing(acd_script, call_object, response); return script_outcome::ran;
    case script_kind::hunt: group_ringing(hunt_script, call_object, response); return script_outcome::ran;
    case script_kind::hoot: hoot_ringing(call_object, response); return script_outcome::ran;
    case script_kind::extcall: return ran_or(extcall_on_ringing(call_object, response), script_outcome::fallback);
    // Ringing on a caller call is dropped on purpose with none; falling to the default branch
    // would let the dispatcher's caller apply its own ringing action.
    case script_kind::caller: return script_outcome::none;
    default: return script_outcome::fallback;
    }
}

script_outcome script_connected(int call_object, const dialog_response_event& response, bool& out_result)
{
    expect_ctrl_run_mutex();
    // Cleared first so that every branch leaves a defined value; the hoot, caller and default
    // branches never touch it again.
    out_result = false;
    switch (call_kind(call_object)) {
    case script_kind::attendant: out_result = attendant_connected(call_object, response); return script_outcome::ran;
    case script_kind::acd:
        out_result = group_connected(acd_script, call_object, response);
        return script_outcome::ran;
    case script_kind::hunt:
        out_result = group_connected(hunt_script, call_object, response);
        return script_outcome::ran;
    case script_kind::hoot: hoot_connected(call_object, response); return script_outcome::ran;
    case script_kind::extcall:
        return ran_or(extcall_on_connected(call_object, response, out_result), script_outcome::fallback);
    case script_kind::caller: caller_connected(call_object, response); return script_outcome::ran;
    default: return script_outcome::fallback;
    }
}

// The attendant and caller methods also get the response's redirect as a separate argument; the
// group, hoot and external-call methods get just the code and the response.
script_outcome script_failed(int call_object, int code, const dialog_response_event& response)
{
    expect_ctrl_run_mutex();
    switch (call_kind(call_object)) {
    case script_kind::attendant:
        attendant_failed(call_object, code, response, response.redirect);
        return script_outcome::ran;
    case script_kind::acd: group_failed(acd_script, call_object, code, response); return script_outcome::ran;
    case script_kind::hunt: group_failed(hunt_script, call_object, code, response); return script_outcome::ran;
    case script_kind::hoot: hoot_failed(call_object, code, response); return script_outcome::ran;
    case script_kind::extcall:
        return ran_or(extcall_on_failed(call_object, code, response), script_outcome::fallback);
    case script_kind::caller:
        caller_failed(call_object, code, response, response.redirect);
        return script_outcome::ran;
    default: return script_outcome::fallback;
    }
}

// Mailbox, conference and orbit methods are not told which leg hung up, so they act the same for
// the primary leg and for another. Caller, ivrnode, srvflag and starcode calls have no case and
// end in fallback.
script_outcome script_hangup(int call_object, bool primary)
{
    expect_ctrl_run_mutex();
    switch (call_kind(call_object)) {
    case script_kind::attendant: attendant_hangup(call_object, primary); return script_outcome::ran;
    case script_kind::acd: group_hangup(acd_script, call_object, primary); return script_outcome::ran;
    case script_kind::hunt: group_hangup(hunt_script, call_object, primary); return script_outcome::ran;
    case script_kind::hoot: hoot_hangup(call_object, primary); return script_outcome::ran;
    case script_kind::extcall: return ran_or(extcall_on_hangup(call_object, primary), script_outcome::fallback);
    case script_kind::mailbox: mailbox_hangup(call_object); return script_outcome::ran;
    case script_kind::conference: conference_hangup(call_object); return script_outcome::ran;
    case script_kind::orbit: orbit_hangup(call_object); return script_outcome::ran;
    default: return script_outcome::fallback;
    }
}

// There is no default action for a key, so a type without a method, such as hoot, yields none and
// the key is lost. The same goes for an external-call entry that did not run.
script_outcome script_primary_key(int call_object, const str& key)
{
    expect_ctrl_run_mutex();
    switch (call_kind(call_object)) {
    case script_kind::attendant: attendant_dtmf(call_object, key); return script_outcome::ran;
    case script_kind::acd: group_dtmf(acd_script, call_object, key); return script_outcome::ran;
    case script_kind::hunt: group_dtmf(hunt_script, call_object, key); return script_outcome::ran;
    case script_kind::extcall: return ran_or(extcall_on_dtmf(call_object, key), script_outcome::none);
    case script_kind::caller: caller_dtmf(call_object, key); return script_outcome::ran;
    case script_kind::mailbox: mailbox_dtmf(call_object, key); return script_outcome::ran;
    case script_kind::conference: conference_dtmf(call_object, key); return script_outcome::ran;
    case script_kind::orbit: orbit_dtmf(call_object, key); return script_outcome::ran;
    case script_kind::ivrnode: ivrnode_dtmf(call_object, key); return script_outcome::ran;
    case script_kind::srvflag: service_flag_dtmf(call_object, key); return script_outcome::ran;
    case script_kind::starcode: starcode_dtmf(call_object, key); return script_outcome::ran;
    default: return script_outcome::none;
    }
}

// Attendant calls alone listen to keys on a leg other than the primary one. The method gets the
// Call-ID because the call object by itself does not tell which leg sent the key.
script_outcome script_leg_key(int call_object, const str& call_id, const str& key)
{
    expect_ctrl_run_mutex();
    if (call_kind(call_object) != script_kind::attendant)
        return script_outcome::none;
    attendant_leg_dtmf(call_object, call_id, key);
    return script_outcome::ran;
}

// Only the external-call entry receives the leg; the other methods have to work from the call
// object and the two texts. Conference, srvflag and starcode calls ignore timers.
script_outcome script_timer(int call_object, const str& first, const str& second, int leg)
{
    expect_ctrl_run_mutex();
    switch (call_kind(call_object)) {
    case script_kind::attendant: attendant_timeout(call_object, first, second); return script_outcome::ran;
    case script_kind::acd: group_timeout(acd_script, call_object, first, second); return script_outcome::ran;
    case script_kind::hunt: group_timeout(hunt_script, call_object, first, second); return script_outcome::ran;
    case script_kind::hoot: hoot_timeout(call_object, first, second); return script_outcome::ran;
    case script_kind::extcall:
        return ran_or(extcall_on_timeout(call_object, first, second, leg), script_outcome::none);
    case script_kind::caller: caller_timeout(call_object, first, second); return script_outcome::ran;
    case script_kind::mailbox: mailbox_timeout(call_object, first, second); return script_outcome::ran;
    case script_kind::orbit: orbit_timeout(call_object, first, second); return script_outcome::ran;
    case script_kind::ivrnode: ivrnode_timeout(call_object, first, second); return script_outcome::ran;
    default: return script_outcome::none;
    }
}

// Returns the script's own answer and no script_outcome, so false can mean either that the script
// refused or that its type has no method. The external-call entry is not told whether the leg is
// primary.
bool script_hold_query(int call_object, bool primary)
{
    expect_ctrl_run_mutex();
    switch (call_kind(call_object)) {
    case script_kind::attendant: return attendant_hold(call_object, primary);
    case script_kind::acd: return group_hold(acd_script, call_object, primary);
    case script_kind::hunt: return group_hold(hunt_script, call_object, primary);
    case script_kind::hoot: return hoot_hold(call_object, primary);
    case script_kind::extcall: return extcall_on_hold(call_object);
    case script_kind::caller: return caller_hold(call_object, primary);
    case script_kind::starcode: return starcode_hold(call_object, primary);
    default: return false;
    }
}

// Just the two group scripts choose their own music; for any other type, the external call
// included, the source comes from the domain id in the call's row.
str script_music_on_hold(int call_object)
{
    expect_ctrl_run_mutex();
    switch (call_kind(call_object)) {
    case script_kind::acd: return group_music_on_hold(acd_script, call_object);
    case script_kind::hunt: return group_music_on_hold(hunt_script, call_object);
    default: return get_domain_moh_source(cobjs.get(call_object, column::domain).to_int());
    }
}

script_outcome script_end_of_playback(int call_object, int leg, const str& call_id)
{
    expect_ctrl_run_mutex();
    script_kind kind = call_kind(call_object);
    // Whether the leg is primary is decided here from the row, not by the caller. With 12 in the
    // leg column, an event for leg 15 takes this branch: an attendant call runs attendant_leg_eof,
    // a hunt call returns none. An event for leg 12 goes on to the switch.
    if (cobjs.get(call_object, column::leg).to_int() != leg) {
        if (kind == script_kind::attendant) {
            // The attendant method identifies the leg by its Call-ID, the hoot method below by its
            // row id, which is why the dispatcher takes both.
            attendant_leg_eof(call_object, call_id);
            return script_outcome::ran;
        }
        if (kind == script_kind::hoot) {
            hoot_leg_eof(call_object, leg);
            return script_outcome::ran;
        }
        return script_outcome::none;
    }
    // Each script kind except other has a case here, so a new kind needs one as well or its
    // playbacks end unnoticed.
    switch (kind) {
    case script_kind::attendant: attendant_eof(call_object); return script_outcome::ran;
    case script_kind::acd: group_eof(acd_script, call_object); return script_outcome::ran;
    case script_kind::hunt: group_eof(hunt_script, call_object); return script_outcome::ran;
    case script_kind::hoot: hoot_eof(call_object); return script_outcome::ran;
    case script_kind::extcall: return ran_or(extcall_on_eof(call_object), script_outcome::none);
    case script_kind::caller: caller_eof(call_object); return script_outcome::ran;
    case script_kind::mailbox: mailbox_eof(call_object); return script_outcome::ran;
    case script_kind::conference: conference_eof(call_object); return script_outcome::ran;
    case script_kind::orbit: orbit_eof(call_object); return script_outcome::ran;
    case script_kind::ivrnode: ivrnode_eof(call_object); return script_outcome::ran;
    case script_kind::srvflag: service_flag_eof(call_object); return script_outcome::ran;
    case script_kind::starcode: starcode_eof(call_object); return script_outcome::ran;
    default: return script_outcome::none;
    }
}

// Meant for a caller that got fallback from script_hangup. It does not look at the call type, so
// calling it after ran would also end a call that its script chose to keep.
void script_hangup_fallback(int call_object)
{
    expect_ctrl_run_mutex();
    hangup_call(call_object, 486, "Busy Here");
}
