// starcodes/starcode_wakeup.cpp -- the wake-up time typed after the wake-up
// code: three or four digits ("645" is 6:45, "0730" is 07:30), "#" to end a
// three-digit time that could still grow, "*" to cancel. The time goes to
// the extension's `wakeup` through set_extension_field, which schedules or
// cancels the call.
#include "accounts/account_fields.h"
#include "accounts/account_lookup.h"
#include "accounts/extension_fields.h"
#include "accounts/permission_lists.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "starcodes/starcode_call_handling.h"
#include "starcodes/starcode_script.h"
#include "runtime/lock_check.h"

// Turns the keys typed in state "wkw" into a wake-up time and stores it. starcode_wakeup_code()
// chooses whose time is set, then starcode_wakeup_key() collects digits in `i1` and asks
// is_wakeup_time_complete() after each key. "645" is complete at once, while "173" has no valid
// minutes and waits, so that "1730" can become 17:30. "123" could still grow and needs "#".
bool is_wakeup_time_complete(const str& digits, bool terminated)
{
    int count = digits.length();
    if ((count != 3 && count != 4) || !digits.is_number())
        return false;
    int minute_tens = digits.at(count - 2);
    if (minute_tens < '0' || minute_tens > '5')
        return false;
    if (count == 4)
        return digits.left(2).to_int() <= 23;
    int first = digits.at(0);
    return terminated || (first != '0' && first != '1' && first != '2');
}

str set_wakeup_time(int account_id, const str& digits)
{
    expect_ctrl_run_mutex();
    str time;
    if (digits.length() == 3)
        time = digits.left(1) + str(":") + digits.right(2);
    else if (digits.length() == 4)
        time = digits.left(2) + str(":") + digits.right(2);
    // Lengths other than three and four leave `time` empty, which is how "*" cancels the wake-up.
    set_extension_field(account_id, column::wakeup, time);
    return time;
}

str starcode_wakeup_code(starcode& script, const str& argument)
{
    if (argument.empty())
        return "wkw";
    int target = find_account(script.domain_id, argument, false);
    if (target == 0 || !is_extension_account(target) ||
        !extension_permits(script.acting_account, target, column::cleanup, false))
        return "unavail";
    // The keys arrive in later events, each with a new script object. `iu` is not part of the
    // normal write-back, so it is set here directly; otherwise the time would go to the extension
    // that dialled.
    script.acting_account = target;
    script.account = str(target, 0);
    cobjs.set(script.call_object, column::iu, script.account, false, false);
    return "wkw";
}

bool starcode_wakeup_key(starcode& script, const str& key)
{
    if (script.state != "wkw")
        return false;
    if (key == "*") {
        script.digits() = str();
        set_wakeup_time(script.acting_account, str());
        script.enter_state("wko");
        return true;
    }
    bool terminated = key == "#";
    if (!terminated) {
        script.digits() += key;
        if (script.digits().length() == 1)
            script.stop_prompt();
    }
    if (is_wakeup_time_complete(script.digits(), terminated)) {
        // `i1` changes from digits to the formatted time, which the "wkc" prompts then read out.
        script.digits() = set_wakeup_time(script.acting_account, script.digits());
        script.enter_state("wkc");
    } else if (terminated || script.digits().length() >= 4) {
        // Four digits that form no time, such as "2460", or an early "#" start the entry again
        // from nothing.
        script.digits() = str();
        script.enter_state("wkw");
    }
    return true;
}
