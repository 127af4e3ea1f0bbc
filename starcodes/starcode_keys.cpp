// starcodes/starcode_keys.cpp -- the keys of the star-code dialogues: the
// forwarding number and the intercom extension (see starcode_script.h).
// States whose dialogues come with the call-handling codes (hot desking,
// wake-up, park and retrieve orbits, PIN, clean-up) take their keys in
// starcode_dialogue_key below, one function per dialogue.
#include "accounts/account_fields.h"
#include "accounts/account_lookup.h"
#include "accounts/permission_lists.h"
#include "calls/attendant_script_hooks.h"
#include "calls/call_script_types.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "registrar/call_type_publishing.h"
#include "starcodes/starcode_call_handling.h"
#include "starcodes/starcode_script.h"

// The forwarding state of a word ("cfae", "cfae1" give 'a'), 0 for another.
static char starcode_forward_kind(const str& state)
{
    if (state == "cfae" || state == "cfae1")
        return 'a';
    if (state == "cfbe" || state == "cfbe1")
        return 'b';
    if (state == "cfne" || state == "cfne1")
        return 'n';
    return 0;
}

// The extension column of a forwarding kind.
static const char* starcode_forward_column(char kind)
{
    return kind == 'a' ? column::cfa : kind == 'b' ? column::cfb : column::cfn;
}

// States whose "#" and "*" empty the keys and ask the question again.
static bool starcode_asks_again(const str& state)
{
    return state == "cfr1" || state == "cfr2" || state == "cfr6" || state == "ie" || state == "pe" ||
           state == "re";
}

void starcode::on_dtmf(const str& key)
{
    if (starcode_dialogue_key(*this, key))
        return;
    if (key == "#")
        return forward_key(key);
    if (key == "*")
        return clear_key();
    if (key.length() != 1)
        return;
    digit_key(key);
}

// "#": a forwarding number is stored, a question asked again.
void starcode::forward_key(const str&)
{
    if (state == "cfae1" || state == "cfbe1" || state == "cfne1") {
        char kind = starcode_forward_kind(state);
        set_feature_and_notify(acting_account, starcode_forward_column(kind), digits());
        return enter_state(state.left(4) + str("2"));
    }
    if (starcode_asks_again(state)) {
        digits() = str();
        return enter_state(state);
    }
    if (state == "pin") {
        digits() = str();
        return enter_state("wrongpin");
    }
    if (state == "wrongpin") {
        digits() = str();
        return enter_state("pin");
    }
}

// "*": before any digit of a forwarding number it clears the forwarding;
// after digits it drops them.
void starcode::clear_key()
{
    if (starcode_asks_again(state)) {
        digits() = str();
        return enter_state(state);
    }
    if (state == "pin" || state == "wrongpin") {
        digits() = str();
        return enter_state("pin");
    }
    char kind = starcode_forward_kind(state);
    if (kind != 0 && digits().empty()) {
        set_feature_and_notify(acting_account, starcode_forward_column(kind), str());
        return enter_state(str("cf") + str(&kind, 1) + str("d"));
    }
    digits() = str();
}

void starcode::digit_key(const str& key)
{
    digits() += key;
    if (state == "ie")
        return intercom_digits();
    if (state == "cfae" || state == "cfbe" || state == "cfne" || state == "cfaa") {
        state = state + str("1");
        return stop_prompt();
    }
}

// "ie": the extension to call over intercom, once the keys name one.
void starcode::intercom_digits()
{
    if (digits().length() == 1)
        stop_prompt();
    int target_account = find_account(domain_id, digits(), false);
    if (target_account == 0) {
        if (!user_alias.has_prefix_match(column::domain, str(domain_id, 0), column::name, digits()))
            enter_state("not_exist");
        return;
    }
    if (!is_extension_account(target_account))
        return;
    if (!extension_permits(acting_account, target_account, column::picom, false))
        return enter_state("not_allowed");
    set_call_type(call_object, 0, c_type_attendant);
    str number = digits();
    hand_over();
    attendant_route_intercom(call_object, number);
}
