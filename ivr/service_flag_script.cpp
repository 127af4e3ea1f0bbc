// ivr/service_flag_script.cpp -- the service-flag call script (see the
// header).
#include "ivr/service_flag_script.h"

#include "accounts/account_fields.h"
#include "accounts/number_patterns.h"
#include "calls/call_ending.h"
#include "calls/call_segments.h"
#include "calls/command_builders.h"
#include "calls/service_flag_script_hooks.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/protocol_words.h"

// Handles a call to a service-flag account from its routing to its hangup. Routing checks the
// caller, switches a manual flag, records the outcome in the state word and starts the matching
// announcement; the end of that announcement hangs the call up. Each event builds its own script
// object, so whatever a later event needs has to be kept in the call's columns and not in the
// members.
static const str srvflag_on = "on";
static const str srvflag_off = "off";
static const str srvflag_invalid = "invalid";
static const str srvflag_clock = "clock";
static const str srvflag_night = "night";
static const str srvflag_service = "service";
static const str srvflag_connected = "connected";
static const str srvflag_busy_here = "Busy Here";

srvflag::srvflag(int call_object_id, int leg_id)
    : call_script(call_object_id), leg_row(leg_id ? leg_id : leg.to_int())
{
    leg_name = legs.get(leg_row, column::id);
    // This is the srvflags row named by the account's `id` column, not the account's own number.
    flag = users.get(account.to_int(), column::id).to_int();
}

// Refuses unless a pattern matches: an empty pattern list or a leg without an extension is not
// allowed.
bool srvflag::caller_allowed() const
{
    str patterns = srvflags.get(flag, column::allow_ext);
    if (patterns.empty())
        return false;
    int extension = legs.get(leg_row, column::ext).to_int();
    if (extension == 0)
        return false;
    str name = get_account_name(extension);
    for (int i = 0;; i++) {
        str pattern = patterns.field(i, ' ');
        // The field past the last pattern is empty, which ends the walk as refused.
        if (pattern.empty())
            return false;
        if (match_pattern(name, pattern))
            return true;
    }
}

str srvflag::get_prompt() const
{
    // Tested before the state word, so on a clock flag a caller who is not allowed hears this file
    // too.
    if (srvflags.get(flag, column::mode) == srvflag_clock)
        return "$a/code_unavailable.wav";
    if (state == srvflag_invalid)
        return "$a/ex_permission.wav";
    bool on = state == srvflag_on;
    str sound = srvflags.get(flag, column::sound);
    if (sound == srvflag_night)
        return on ? "$a/bi_night_on.wav" : "$a/bi_night_off.wav";
    if (sound == srvflag_service)
        return on ? "$a/bi_active.wav" : "$a/bi_inactive.wav";
    return on ? "$m/bi_gong1.wav" : "$m/bi_gong2.wav";
}

bool srvflag::play_prompt()
{
    if (prompt.empty())
        return false;
    str first = prompt.field(0, ' ');
    // What remains is stored before playing starts; get_prompt names a single file, so after it
    // nothing is left.
    prompt = prompt.fields_from(1, ' ').trim(str::lws);
    sns_set_dialog_state(leg_row, leg_name, first, false, true, false, str(), true, 200, c_ok, str(), false);
    return true;
}

void srvflag::on_route()
{
    hangup_other_legs(call_object, leg_row);
    set_call_state(call_object, srvflag_connected);
    if (!caller_allowed()) {
        // Only the state word changes here; the stored flag keeps its value.
        state = srvflag_invalid;
    } else if (srvflags.get(flag, column::mode) != srvflag_clock) {
        // Anything but the stored true word counts as off, so a flag whose state is still empty is
        // switched on by its first call.
        bool was_on = srvflags.get(flag, column::state) == str::t;
        srvflags.set(flag, column::state, was_on ? str::f : str::t, true, false);
        state = was_on ? srvflag_off : srvflag_on;
    }
    set_call_segment(call_object, segment_talking);
    // get_prompt reads the state word, so this must follow the switch above for the caller to hear
    // the new state.
    prompt = get_prompt();
    play_prompt();
}

void srvflag::on_dtmf(const str&) {}

void srvflag::on_eof()
{
    hangup_call(call_object, 486, srvflag_busy_here);
}

service_flag_script_hooks service_flag_script_entries()
{
    service_flag_script_hooks script = {};
    // Only the call object is passed, so leg_id is 0 and the constructor takes the call object's
    // own leg.
    script.on_route = [](int call_object) { srvflag(call_object).on_route(); };
    script.on_dtmf = [](int call_object, const str& key) { srvflag(call_object).on_dtmf(key); };
    script.on_eof = [](int call_object) { srvflag(call_object).on_eof(); };
    return script;
}
