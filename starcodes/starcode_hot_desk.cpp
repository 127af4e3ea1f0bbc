// starcodes/starcode_hot_desk.cpp -- hot desking: at the phone of one
// extension (the desk) a user names another extension and types that
// extension's mailbox PIN; the other extension's `cfr` then names the desk,
// whose phone shows the other extension's message waiting. The PIN is read
// from `mb_pin` when compared and never copied into the call object; three
// wrong PINs end the call.
#include "accounts/account_fields.h"
#include "accounts/account_lookup.h"
#include "accounts/extension_fields.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "registrar/message_waiting.h"
#include "registrar/subscriber_notification.h"
#include "runtime/log.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "starcodes/starcode_call_handling.h"
#include "starcodes/starcode_script.h"

// The account named by the extension's `cfr` gets the message summary of the
// mailbox of `mailbox_of` (0: its own).
static void starcode_desk_summary(int account_id, int mailbox_of)
{
    str desk_name = get_extension_field(account_id, column::cfr);
    if (desk_name.empty())
        return;
    int desk = find_account(get_account_domain(account_id), desk_name, false);
    if (desk == 0)
        return;
    notify_account_subscribers(desk, 0, "message-summary", "application/simple-message-summary",
                               make_message_summary(mailbox_of == 0 ? desk : mailbox_of));
}

void restore_hot_desk_mwi(int account_id)
{
    starcode_desk_summary(account_id, 0);
}

void forward_hot_desk_mwi(int account_id)
{
    starcode_desk_summary(account_id, account_id);
}

str starcode_hot_desk_code(starcode&)
{
    return "cfr1";
}

static void starcode_hot_desk_log(const str& text)
{
    if (log_enabled(3, 5))
        log_message(3, 5, text, str::null);
}

// The hot-desk entry of the extension removed (its desk back to its own
// messages); writing `cfr` sends the status email.
static void starcode_clear_hot_desk(int account_id)
{
    restore_hot_desk_mwi(account_id);
    set_extension_field(account_id, column::cfr, str());
}

// "cfr1": the extension to use this phone for.
static void starcode_hot_desk_extension(starcode& script)
{
    int target = find_account(script.domain_id, script.digits(), false);
    if (target == 0 || !is_extension_account(target))
        return;
    if (str(target, 0) == legs.get(script.leg_row, column::ext)) {
        starcode_hot_desk_log(str::format("Extension %s cleared hot seating", script.digits()));
        starcode_clear_hot_desk(target);
        script.digits() = str();
        return script.enter_state("cfr4");
    }
    script.digits() = str();
    script.target() = str(target, 0);
    script.enter_state(get_extension_field(target, column::mb_pin).empty() ? "cfr5" : "cfr2");
}

// The right PIN: the target's entry set to this desk, or cleared when it
// already names it.
static void starcode_hot_desk_toggle(starcode& script, int target)
{
    str desk = get_account_name(script.acting_account);
    str target_name = get_account_name(target);
    if (get_extension_field(target, column::cfr) == desk) {
        starcode_hot_desk_log(str::format("Extension %s cleared hot desking", target_name));
        starcode_clear_hot_desk(target);
        return script.enter_state("cfr4");
    }
    int other = find_extension_by_cfr(script.domain_id, desk);
    if (other != 0 && get_setting(setting_multiple_hot_destking) != str::t) {
        starcode_hot_desk_log(str::format("Hot desking for extension %s is being replaced", target_name));
        starcode_clear_hot_desk(other);
    } else {
        starcode_hot_desk_log(str::format("Extension %s sets hot desking to %s", target_name, desk));
    }
    set_extension_field(target, column::cfr, desk);
    forward_hot_desk_mwi(target);
    script.enter_state("cfr3");
}

// "cfr2", "cfr6": the target's PIN, compared once as many keys as it has.
static void starcode_hot_desk_pin(starcode& script)
{
    int target = script.target().to_int();
    str pin = get_extension_field(target, column::mb_pin);
    if (script.digits().length() < pin.length())
        return;
    bool right = !pin.empty() && script.digits() == pin;
    script.digits() = str();
    if (right)
        return starcode_hot_desk_toggle(script, target);
    starcode_wrong_pin(script, "cfr6");
}

bool starcode_hot_desk_key(starcode& script, const str& key)
{
    if (script.state != "cfr1" && script.state != "cfr2" && script.state != "cfr6")
        return false;
    if (key == "#" || key == "*")
        return false;
    script.digits() += key;
    if (script.digits().length() == 1)
        script.stop_prompt();
    if (script.state == "cfr1")
        starcode_hot_desk_extension(script);
    else
        starcode_hot_desk_pin(script);
    return true;
}
