// registrar/button_kinds.cpp -- the rules of the key kinds (see the header).
#include "accounts/display_forms.h"
#include "registrar/button_kinds.h"

#include <climits>

#include "accounts/account_fields.h"
#include "accounts/languages.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "registrar/message_waiting.h"
#include "registrar/service_flag_hooks.h"
#include "runtime/lock_check.h"
#include "runtime/protocol_words.h"
#include "accounts/acd_agent_hooks.h"
#include "accounts/coline_hooks.h"
#include "builtin/dictionary.h"

// Computes from table rows what one phone key shows and dials, with one function per kind filling
// the caller's button_state in place. Many dial targets are a domain's feature code followed by an
// account name or a parameter. Missing input is handled by returning early, which leaves the
// remaining fields as the caller set them, so the order of assignments decides what a
// half-configured key still shows. Several tables are read in sequence, so ctrl_run_mutex has to
// be held across the whole call.
static const str action_seize = "seize";
static const str action_release = "release";
static const str class_mwi = "mwi";
static const str location_local = "local";
static const str location_remote = "remote";

namespace button_kinds_unit {

str decimal(int n)
{
    return str(n, 0);
}

str domain_code(int domain_id, const char* column)
{
    return domains.get(domain_id, column);
}

str owner_label(int owner_account_id, const str& item)
{
    return dict_translate(str(), item, get_account_web_language(owner_account_id));
}

int button_user(int button_row)
{
    return buttons.get(button_row, column::user).to_int();
}

// The key's label, or its parameter when the label is empty.
str label_or_parameter(int button_row)
{
    str label = buttons.get(button_row, column::label);
    return label.empty() ? buttons.get(button_row, column::parameter) : label;
}

// A line without a call: seized while a phone holds it and its seizure has
// not timed out (a timed-out seizure is released here).
void idle_line_state(int button_row, int line_account, int coline, button_state& state)
{
    int profile = buttons.get(button_row, column::profile).to_int();
    int domain_id = button_lists.get(profile, column::domain).to_int();
    str name = get_account_name(line_account);
    // The timeout check runs only when a user holds the line, since && stops at user 0. It may
    // release the seizure, and a true result makes the line count as free below.
    bool seized = colines.get(coline, column::user).to_int() != 0 && !coline_check_seize_timeout(coline);
    if (seized) {
        // With a release code of *82 and a line named co1, the target becomes *82co1 and the label
        // (co1).
        state.n = domain_code(domain_id, column::code_unseize) + name;
        state.a = action_release;
        state.c = c_button_on;
    } else {
        // The lamp field c is not touched for a free line, so it keeps the value the caller passed
        // in.
        state.n = domain_code(domain_id, column::code_seize) + name;
        state.a = action_seize;
    }
    state.l = str::format("(%s)", name);
}

}  // namespace button_kinds_unit

using namespace button_kinds_unit;

void shared_line_button_state(int button_row, button_state& state)
{
    expect_ctrl_run_mutex();
    int line_account = button_user(button_row);
    // The id read next is a row of colines only for this account type; for another type it would
    // point into a different table.
    if (users.get(line_account, column::type) != "colines")
        return;
    int coline = users.get(line_account, column::id).to_int();
    int leg = colines.get(coline, column::leg).to_int();
    if (leg == 0) {
        idle_line_state(button_row, line_account, coline, state);
        return;
    }
    int domain_id = get_account_domain(line_account);
    call_button_state(legs.get(leg, column::ref).to_int(), leg, domain_id, legs.get(leg, column::state), state);
    // The inner lookup picks the column to read: the far party of an inbound leg is its caller, in
    // "from", otherwise it is in "to". The label is set after call_button_state so that the
    // party's address is what remains.
    str party = legs.get(leg, legs.get(leg, column::inbound) == str::t ? "from" : "to");
    state.l = format_party_address(party, domain_id);
}

void flag_button_state(int account_id, button_state& state)
{
    expect_ctrl_run_mutex();
    if (account_id == 0)
        return;
    // Only a set flag writes the lamp. The target is the account's bare name, with no feature code
    // in front.
    if (query_service_flag_state(account_id) == str::t)
        state.c = c_button_on;
    state.n = get_account_name(account_id);
    state.a = c_button_invite;
    state.l = srvflags.get(users.get(account_id, column::id).to_int(), column::display);
}

void park_button_state(int orbit_account_id, button_state& state)
{
    expect_ctrl_run_mutex();
    if (orbit_account_id == 0)
        return;
    str name = get_account_name(orbit_account_id);
    int domain_id = get_account_domain(orbit_account_id);
    state.l = name;
    bool parked = cobjs.find_row(column::iu, decimal(orbit_account_id)) != 0;
    str code = domain_code(domain_id, parked ? "code_retrieve" : "code_park");
    if (parked)
        state.c = c_button_park;
    // Label and lamp are already set here, so without a code the key still shows whether the orbit
    // is occupied but gets no target or action.
    if (code.empty())
        return;
    state.n = code + name;
    state.a = c_button_invite;
}

void dnd_button_state(int owner_account_id, button_state& state)
{
    expect_ctrl_run_mutex();
    if (owner_account_id == 0)
        return;
    int domain_id = get_account_domain(owner_account_id);
    // The target is the code alone: unlike the park and seize targets, no name is appended.
    if (get_extension_field(owner_account_id, column::dnd) == str::t) {
        state.c = c_button_on;
        state.n = domain_code(domain_id, column::code_dndd);
    } else {
        state.n = domain_code(domain_id, column::code_dnde);
    }
    state.l = owner_label(owner_account_id, c_dnd);
    state.a = c_button_message;
}

void redirect_button_state(int owner_account_id, const str& target, button_state& state)
{
    expect_ctrl_run_mutex();
    if (owner_account_id == 0)
        return;
    int domain_id = get_account_domain(owner_account_id);
    str always = get_extension_field(owner_account_id, column::cfa);
    // Take a key for target 500. With no forwarding set, it carries code_cfae followed by 500.
    // With forwarding to 500 the lamp is on and the target is code_cfad; with forwarding to 600
    // the target is also code_cfad, but the lamp stays untouched.
    if (always.empty()) {
        state.n = domain_code(domain_id, column::code_cfae) + target;
    } else {
        if (always == target)
            state.c = c_button_on;
        state.n = domain_code(domain_id, column::code_cfad);
    }
    state.l = owner_label(owner_account_id, c_redirect);
    state.a = c_button_message;
}

void cell_button_state(int owner_account_id, button_state& state)
{
    expect_ctrl_run_mutex();
    if (owner_account_id == 0)
        return;
    // The label is set before the legs are looked up, so a key without a call is still labelled.
    state.l = owner_label(owner_account_id, c_cell);
    std::vector<int> own_legs = legs.select_rows(column::ext, decimal(owner_account_id), INT_MAX, 0, false);
    if (own_legs.empty())
        return;
    bool over_trunk = false;
    // One leg with a trunk decides for the whole key: of two legs, one without a trunk and one
    // with, the result is the park lamp, code_c1 and "local".
    for (int leg : own_legs)
        over_trunk = over_trunk || !legs.get(leg, column::trunk).empty();
    int domain_id = get_account_domain(owner_account_id);
    state.c = over_trunk ? c_button_park : c_button_on;
    state.n = domain_code(domain_id, over_trunk ? "code_c1" : "code_c2");
    state.o = over_trunk ? location_local : location_remote;
}

void mwi_button_state(int account_id, button_state& state)
{
    expect_ctrl_run_mutex();
    if (!is_extension_account(account_id))
        return;
    str counts = get_extension_field(account_id, column::vm_indicator);
    state.x = class_mwi;
    state.l = counts;
    // The label shows the raw counts text, while the lamp depends only on the new count. Off is
    // written explicitly here, unlike in the flag rule.
    state.c = mwi_new_count(counts) != 0 ? c_button_on : c_button_off;
    state.n = domain_code(get_account_domain(account_id), column::mb_prefix) + get_account_name(account_id);
    state.a = c_button_invite;
    str display = extension_display_text(account_id);
    if (!display.empty())
        state.d = display;
}

void login_button_state(int owner_account_id, int queue_account_id, button_state& state)
{
    expect_ctrl_run_mutex();
    int domain_id = get_account_domain(owner_account_id);
    bool agent;
    str queue;
    // With a real queue the test and the target concern that queue; otherwise the name stays empty
    // and the target is the code alone. For a login code of *61 and a queue named 700 that gives
    // *61700 or *61. The code offered is for the opposite of the current login state.
    if (is_acd_account(queue_account_id)) {
        agent = hooked_acd_lists_agent(owner_account_id, queue_account_id);
        queue = get_account_name(queue_account_id);
    } else {
        agent = hooked_is_acd_agent(owner_account_id);
    }
    state.c = agent ? c_button_on : c_button_off;
    state.n = domain_code(domain_id, agent ? "code_agent_logout" : "code_agent_login") + queue;
    state.l = owner_label(owner_account_id, c_login);
    state.a = c_button_invite;
}

void intercom_button_state(int button_row, int owner_account_id, button_state& state)
{
    expect_ctrl_run_mutex();
    str code = domain_code(get_account_domain(owner_account_id), column::code_intercom);
    str parameter = buttons.get(button_row, column::parameter);
    if (code.empty() || parameter.empty())
        return;
    state.n = code + parameter;
    state.l = label_or_parameter(button_row);
    state.a = c_button_invite;
}

void speed_button_state(int button_row, button_state& state)
{
    expect_ctrl_run_mutex();
    state.n = buttons.get(button_row, column::parameter);
    state.l = label_or_parameter(button_row);
    state.a = c_button_invite;
}

void blf_button_state(int button_row, button_state& state)
{
    expect_ctrl_run_mutex();
    int watched = button_user(button_row);
    if (watched != 0)
        account_button_state(watched, state, false);
    // Returning here keeps the target, label and action that account_button_state set. Otherwise
    // speed_button_state overwrites just those three, and the lamp of the watched account
    // survives.
    if (state.c == c_button_pickup)
        return;
    speed_button_state(button_row, state);
}
