// starcodes/starcode_call_handling.cpp -- park and retrieve, clean-up, the
// mailbox PIN asked before a recording, and the dispatch of the keys of the
// dialogues that finish the call-handling codes (see
// starcode_call_handling.h).
#include "accounts/account_fields.h"
#include "accounts/account_lookup.h"
#include "accounts/console_posting_hooks.h"
#include "accounts/email_notice_hooks.h"
#include "accounts/extension_fields.h"
#include "accounts/permission_lists.h"
#include "calls/calls.h"
#include "calls/call_routing.h"
#include "calls/park_pickup_hooks.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "registrar/message_waiting.h"
#include "registrar/subscriber_notification.h"
#include "runtime/log.h"
#include "starcodes/starcode_call_handling.h"
#include "starcodes/starcode_script.h"

std::vector<str> starcode_words(const str& text)
{
    std::vector<str> words;
    int start = -1;
    for (int i = 0; i <= text.length(); i++) {
        bool blank = i == text.length() || text.at(i) == ' ' || text.at(i) == '\t';
        if (!blank && start < 0)
            start = i;
        if (blank && start >= 0) {
            words.push_back(text.substr(start, i - start));
            start = -1;
        }
    }
    return words;
}

// `i4` counts the wrong PINs of the call.
static const int starcode_wrong_pin_limit = 3;

void starcode_wrong_pin(starcode& script, const char* word)
{
    str& count = script.values[3];
    count = str(count.to_int() + 1, 0);
    if (count.to_int() < starcode_wrong_pin_limit)
        return script.enter_state(word);
    if (log_enabled(3, 5))
        log_message(3, 5,
                    str::format("Extension %s entered a wrong PIN %d times, call ended",
                                get_account_name(script.acting_account), starcode_wrong_pin_limit),
                    str::null);
    // The wrong-PIN prompt plays once more; a word that no event continues
    // makes its end hang up.
    script.state = word;
    str prompts = script.prompt_list();
    script.state = "pin_refused";
    script.prompt = prompts;
    if (!script.play_next_prompt())
        script.end_call();
}

// "pin": the mailbox PIN before a recording code; the right one runs the
// saved code again.
static bool starcode_pin_key(starcode& script, const str& key)
{
    if (key == "#" || key == "*")
        return false;
    if (script.state == "wrongpin") {
        script.stop_prompt();
        script.digits() = key;
        script.state = "pin";
    } else {
        script.digits() += key;
        if (script.digits().length() == 1)
            script.stop_prompt();
    }
    str pin = get_extension_field(script.acting_account, column::mb_pin);
    if (!pin.empty() && script.digits() == pin) {
        script.digits() = str();
        script.on_route(script.pending(), true);
        return true;
    }
    if (script.digits().length() >= pin.length()) {
        script.digits() = str();
        starcode_wrong_pin(script, "wrongpin");
    }
    return true;
}

str starcode_park_code(starcode& script, const str& argument)
{
    if (argument.empty() && get_extension_field(script.acting_account, column::orbits) == "*")
        return "pe";
    int orbit = park_call(script.acting_account, script.leg_row, argument);
    if (orbit == 0)
        return "park_failed";
    script.digits() = get_account_name(orbit);
    return "park";
}

str starcode_retrieve_code(starcode&)
{
    return "re";
}

// The parked call of the orbit joins this phone: the caller's leg moves into
// the parked call (as the retrieve code with the orbit after it does), and
// the star-code call ends.
static void starcode_retrieve(starcode& script)
{
    int parked = find_parked_call(script.acting_account, script.leg_row, script.digits());
    if (parked == 0)
        return script.enter_state("retrieve_failed");
    int leg = script.leg_row;
    int orbit = find_account(script.domain_id, script.digits(), false);
    script.digits() = str();
    script.hand_over();
    connect_leg_to_call(parked, leg, call_primary_leg(parked));
    post_console_orbit_update(orbit, 0, 0);
}

// "pe", "re": the orbit typed.
static bool starcode_orbit_key(starcode& script, const str& key)
{
    if (key == "#" || key == "*")
        return false;
    script.digits() += key;
    if (script.digits().length() == 1)
        script.stop_prompt();
    int account_id = find_account(script.domain_id, script.digits(), false);
    if (account_id == 0) {
        if (!user_alias.has_prefix_match(column::domain, str(script.domain_id, 0), column::name, script.digits()))
            script.enter_state("not_exist");
        return true;
    }
    if (!is_orbit_account(account_id))
        return true;
    if (script.state == "re")
        return starcode_retrieve(script), true;
    if (park_call(script.acting_account, script.leg_row, script.digits()) == 0)
        return script.enter_state("park_failed"), true;
    script.digits() = get_account_name(account_id);
    script.enter_state("park");
    return true;
}

str starcode_cleanup_code(starcode& script, const str& argument)
{
    int target = argument.empty() ? 0 : find_account(script.domain_id, argument, false);
    if (target != 0 && is_extension_account(target)) {
        if (!extension_permits(script.acting_account, target, column::cleanup, false)) {
            if (log_enabled(3, 5))
                log_message(3, 5, str::format("Cleaning up of extension %s failed, permission denied", argument),
                            str::null);
            return "not_allowed";
        }
        script.digits() = str(target, 0);
        return "cleanup";
    }
    script.digits() = str(script.acting_account, 0);
    return "cleanup";
}

// "#" in "cleanup": the extension in `i1` starts afresh (messages marked as
// none, phones told to sync, settings reset but its own kept).
static void starcode_cleanup_confirmed(starcode& script)
{
    int account_id = script.digits().to_int();
    if (account_id != 0 && is_extension_account(account_id)) {
        set_extension_field(account_id, column::vm_indicator, "0/0 (0/0)");
        send_mwi(account_id, 0);
        notify_account_subscribers(account_id, 0, "check-sync", str(), str());
        reset_extension(account_id, true);
    }
    script.end_call();
}

bool starcode_dialogue_key(starcode& script, const str& key)
{
    const str& state = script.state;
    if (state == "pin" || state == "wrongpin")
        return starcode_pin_key(script, key);
    if (state == "pe" || state == "re")
        return starcode_orbit_key(script, key);
    if (state == "cleanup" && key == "#")
        return starcode_cleanup_confirmed(script), true;
    if ((state == "prerec" || state == "record") && key == "*") {
        starcode_recording_delete(script);
        script.enter_state("deleted");
        return true;
    }
    return starcode_hot_desk_key(script, key) || starcode_wakeup_key(script, key) ||
           starcode_group_redirection_key(script, key);
}
