// registrar/button_state.cpp -- the state of a watched account as a key shows
// it (see the header).
#include "registrar/button_state.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "accounts/account_fields.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "registrar/button_kinds.h"
#include "registrar/registration_lookups.h"
#include "runtime/log.h"
#include "runtime/protocol_words.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "sip/name_addr.h"

// Works out what a key shows for a watched account by reading the call tables afresh on every
// call. account_button_state picks a rule by the account's `type` cell. The queue, group and
// extension rules scan the matching rows, remember one candidate per kind of call, then show the
// most urgent one. Line and script accounts hand a single call to call_button_state, which turns
// its state word into lamp and target. A text that no rule sets keeps what it held, so a reused
// button_state would show old values.
const str c_button_on = "on";
const str c_button_off = "off";
const str c_button_hold = "hold";
const str c_button_pickup = "pickup";
const str c_button_park = "park";
const str c_button_invite = "invite";
const str c_button_message = "message";
const str c_button_in = "in";
const str c_button_out = "out";

static const str class_ext = "ext";
static const str class_group = "group";
static const str class_queue = "queue";
static const str class_line = "line";
static const str class_flag = "flag";
static const str script_ringing = "ringing";
static const str script_next = "next";
static const str script_waiting = "waiting";
static const str script_init = "init";

namespace button_state_unit {

// The select calls take the value to match as text, so an account id has to be converted before it
// can be looked up.
str decimal(int n)
{
    return str(n, 0);
}

// A value index lists equal values in the order their cells were written;
// the walks below go by ascending row id.
std::vector<int> ascending(std::vector<int> rows)
{
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Parses the cell as a name-addr and keeps only the user part of its URI: "Ann" <sip:41@host>
// gives 41.
str uri_user_of(const str& party)
{
    return name_addr(party).uri().user();
}

// The leg in the call object's own `leg` cell; other legs of the call are found only through their
// `ref` cell.
int primary_leg(int call_object)
{
    return cobjs.get(call_object, column::leg).to_int();
}

// The party and direction of a call that reached a group or queue.
void inbound_party(int call_object, button_state& state)
{
    state.i = uri_user_of(cobjs.get(call_object, column::from));
    state.b = c_button_in;
}

// The lamp of the call a queue or hunt group shows, with its caller; with
// a target, also the code that picks it up or takes it back.
void show_group_call(int call_object, const str& lamp, bool target, int domain_id, button_state& state)
{
    // Without a target, n and a stay untouched, so the key shows lamp and caller but has nothing
    // to dial.
    state.c = lamp;
    if (target)
        connect_code_target(domain_id, primary_leg(call_object), state.n, state.a);
    inbound_party(call_object, state);
}

void co_line_state(int account_id, int domain_id, button_state& state)
{
    state.x = class_line;
    state.l = get_account_name(account_id);
    // The line account's `id` cell is the row in `colines`, whose `leg` cell names the leg using
    // the line. With 0 the line is free: class and label are already set and the lamp stays empty.
    int leg = colines.get(users.get(account_id, column::id).to_int(), column::leg).to_int();
    if (leg == 0)
        return;
    int call_object = legs.get(leg, column::ref).to_int();
    // The line's own leg is passed on, so a held call is taken back by that leg, while a ringing
    // one is picked up by its primary leg.
    call_button_state(call_object, leg, domain_id, cobjs.get(call_object, column::state), state);
    if (cobjs.get(call_object, column::type) == c_type_extcall) {
        state.i = uri_user_of(cobjs.get(call_object, column::to));
        state.b = c_button_out;
    } else {
        inbound_party(call_object, state);
    }
}

// An unset segment start (0) gives way to any other, so a call whose start
// is not known yet never hides one that has waited.
bool waits_longer(int candidate, int chosen)
{
    if (chosen == 0)
        return true;
    unsigned chosen_start = cobjs.get(chosen, column::ss).to_uint();
    return chosen_start == 0 || cobjs.get(candidate, column::ss).to_uint() < chosen_start;
}

void queue_state(int account_id, int domain_id, button_state& state)
{
    state.x = class_queue;
    state.l = get_account_name(account_id);
    int ringing = 0, connected = 0, waiting = 0;
    for (int call_object :
         ascending(cobjs.select_rows_2(column::type, c_type_acd, column::iu, decimal(account_id), INT_MAX, 0, false))) {
        str script_state = cobjs.get(call_object, column::is);
        // A call in one of these two script states outranks the rest, so the first one found, with
        // the lowest row id, ends the scan.
        if (script_state == script_ringing || script_state == script_next) {
            ringing = call_object;
            break;
        }
        if (script_state == c_connected) {
            // Keeps the connected call with the lowest row id; later ones are ignored.
            if (connected == 0)
                connected = call_object;
        } else if (script_state == script_waiting || script_state == script_init) {
            if (waits_longer(call_object, waiting))
                waiting = call_object;
        }
    }
    // A waiting call goes before a connected one: with row 5 connected and row 8 waiting, the key
    // shows row 8 as parked. Only the ringing call gets a connect target. With no call at all the
    // lamp stays empty.
    if (ringing != 0)
        show_group_call(ringing, c_button_pickup, true, domain_id, state);
    else if (waiting != 0)
        show_group_call(waiting, c_button_park, false, domain_id, state);
    else if (connected != 0)
        show_group_call(connected, c_button_on, false, domain_id, state);
}

void hunt_group_state(int account_id, int domain_id, button_state& state)
{
    state.x = class_group;
    state.l = get_account_name(account_id);
    int ringing = 0, held = 0, active = 0;
    for (int call_object : ascending(
             cobjs.select_rows_2(column::type, c_type_hunt, column::iu, decimal(account_id), INT_MAX, 0, false))) {
        // Any script state other than connected counts as ringing here, an empty one too.
        if (cobjs.get(call_object, column::is) != c_connected) {
            ringing = call_object;
            break;
        }
        // Later rows overwrite earlier ones, so of held calls 4 and 9 the key shows 9. The queue
        // rule does the reverse for connected calls.
        if (cobjs.get(call_object, column::state) == c_onhold)
            held = call_object;
        else
            active = call_object;
    }
    // A held group call offers its primary leg as target; an active one offers none.
    if (ringing != 0)
        show_group_call(ringing, c_button_pickup, true, domain_id, state);
    else if (held != 0)
        show_group_call(held, c_button_hold, true, domain_id, state);
    else if (active != 0)
        show_group_call(active, c_button_on, false, domain_id, state);
}

void speed_dial_to_account(int account_id, int setting, button_state& state)
{
    // Unless the setting reads str::t, n and a stay as they were and the key dials nothing.
    if (get_setting(setting) != str::t)
        return;
    state.a = c_button_invite;
    state.n = get_account_name(account_id);
}

// The words of the long form that say why calls may not reach the extension.
str extension_status(int account_id)
{
    str words;
    if (get_extension_field(account_id, column::dnd) == str::t)
        words = "dnd";
    // The lookup uses the account that redirect_target_account returns, not the watched id itself.
    // When both conditions hold the text is "dnd offline".
    if (find_subscriptions(redirect_target_account(account_id), str()).empty())
        words = words.empty() ? str("offline") : str::format("%s offline", words);
    return words;
}

void extension_details(int account_id, button_state& state)
{
    state.s = extension_status(account_id);
    state.l = get_account_name(account_id);
    // Only the part before the first blank is shown, so a cell "2/5 0/0" gives "2/5".
    state.m = get_extension_field(account_id, column::vm_indicator).field(0, ' ');
    str display = extension_display_text(account_id);
    if (!display.empty())
        state.d = display;
    str always = get_extension_field(account_id, column::cfa);
    str busy = get_extension_field(account_id, column::cfb);
    // `cfa` hides `cfb`: with 41 and 42 set, f is "always 41" and the busy target is not shown.
    if (!always.empty())
        state.f = str::format("always %s", always);
    else if (!busy.empty())
        state.f = str::format("busy %s", busy);
}

void extension_state(int account_id, int domain_id, button_state& state, bool long_form)
{
    state.x = class_ext;
    int ringing = 0, held = 0, active = 0;
    // The scan goes over the extension's own legs, not over call objects, and never stops early,
    // so the highest row id wins within each kind. Legs in a state not named below are ignored,
    // and an extension with only such legs shows as idle.
    for (int leg : ascending(legs.select_rows(column::ext, decimal(account_id), INT_MAX, 0, false))) {
        str leg_state = legs.get(leg, column::state);
        if (leg_state == c_alerting)
            ringing = leg;
        else if (leg_state == c_onhold)
            held = leg;
        else if (leg_state == c_ringback || leg_state == c_holding || leg_state == c_connected)
            active = leg;
    }
    if (ringing != 0) {
        state.c = c_button_pickup;
        // The ringing leg is the watched extension's own, so the target is the primary leg of its
        // call. For a held call below it is the extension's held leg itself.
        connect_code_target(domain_id, primary_leg(legs.get(ringing, column::ref).to_int()), state.n, state.a);
        leg_party_state(ringing, state.i, state.b);
    } else if (held != 0) {
        state.c = c_button_hold;
        connect_code_target(domain_id, held, state.n, state.a);
        leg_party_state(held, state.i, state.b);
    } else if (active != 0) {
        // An active call fills in neither party nor direction; the key can only offer to dial the
        // extension, under a different setting than when idle.
        state.c = c_button_on;
        speed_dial_to_account(account_id, setting_button_speed_on_busy, state);
    } else {
        speed_dial_to_account(account_id, setting_button_speed_on_idle, state);
    }
    // For an extension the label is set only in here, so the short form carries none.
    if (long_form)
        extension_details(account_id, state);
}

// Attendants, orbits, conferences and the other script accounts show the
// newest call their script runs.
void script_account_state(int account_id, int domain_id, button_state& state)
{
    std::vector<int> calls = cobjs.select_rows(column::iu, decimal(account_id), INT_MAX, 0, false);
    if (calls.empty())
        return;
    // The highest row id stands for the newest call. Class and label are not set for these
    // accounts, with or without a call.
    int newest = *std::max_element(calls.begin(), calls.end());
    call_button_state(newest, primary_leg(newest), domain_id, cobjs.get(newest, column::state), state);
}

}  // namespace button_state_unit

using namespace button_state_unit;

str extension_display_text(int account_id)
{
    str first = get_extension_field(account_id, column::first_name);
    str display = get_extension_field(account_id, column::display_name);
    // Returning early avoids a stray blank. With both names empty the result is empty, which
    // extension_details tests before setting d.
    if (first.empty())
        return display;
    if (display.empty())
        return first;
    return str::format("%s %s", first, display);
}

void connect_code_target(int domain_id, int leg, str& out_n, str& out_a)
{
    str code = domains.get(domain_id, column::code_connect);
    // The caller has already set its lamp, so without a code a key can show "pickup" or "hold"
    // with no target.
    if (code.empty()) {
        if (log_enabled(3, 7))
            log_message(3, 7, "No code for connect available", str::null);
        return;
    }
    out_a = c_button_invite;
    // Code and leg id are joined without a separator: code *87 and leg 23 give *8723.
    out_n = str::format("%s%d", code, leg);
}

void leg_party_state(int leg, str& out_i, str& out_b)
{
    out_i = uri_user_of(legs.get(leg, column::to));
    // Any cell other than str::t counts as outgoing, an empty one too.
    out_b = legs.get(leg, column::inbound) == str::t ? c_button_in : c_button_out;
}

void call_button_state(int call_object, int leg, int domain_id, const str& state_word, button_state& state)
{
    // An idle call is treated like a ringing one here, whereas the dialog snapshot skips it.
    if (state_word == c_alerting || state_word == c_ringback || state_word == c_idle) {
        if (cobjs.get(call_object, column::type) == c_type_extcall) {
            state.c = c_button_on;
        } else {
            state.c = c_button_pickup;
            connect_code_target(domain_id, primary_leg(call_object), state.n, state.a);
        }
    } else if (state_word == c_onhold || state_word == c_holding) {
        state.c = c_button_hold;
        // Uses the leg the caller passed, not the primary one, since the held side may be another
        // leg of the call.
        connect_code_target(domain_id, leg, state.n, state.a);
    } else {
        // Every other state word, connected or empty, lights the lamp without a target.
        state.c = c_button_on;
    }
}

void account_button_state(int account_id, button_state& state, bool long_form)
{
    if (account_id == 0)
        return;
    str type = users.get(account_id, column::type);
    int domain_id = get_account_domain(account_id);
    if (type == "srvflags") {
        state.x = class_flag;
        flag_button_state(account_id, state);
    } else if (type == "colines") {
        co_line_state(account_id, domain_id, state);
    } else if (type == "acds") {
        queue_state(account_id, domain_id, state);
    } else if (type == "hunts") {
        hunt_group_state(account_id, domain_id, state);
    } else if (type == "extensions") {
        extension_state(account_id, domain_id, state, long_form);
    } else {
        // Any type not named above ends here, as does an account whose row is missing, because its
        // type reads as empty.
        script_account_state(account_id, domain_id, state);
    }
}
