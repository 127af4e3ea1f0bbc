// calls/prepaid_charging.cpp -- one charging step of a prepaid call (see the
// header).
#include "calls/prepaid_charging.h"

#include "accounts/aoc.h"
#include "accounts/credit.h"
#include "accounts/decimals.h"
#include "calls/call_ending.h"
#include "calls/calls.h"
#include "calls/command_builders.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/log.h"
#include "runtime/lock_check.h"

const str charge_timer_name = "tocrg";

static const str beep_running = "$m/bi_charge1.wav";
static const str beep_last_interval = "$m/bi_charge3.wav";
// The longest interval whose milliseconds fit the timer's int.
static const int max_interval_seconds = 2147483;

// The leg that carries the charge: the first of the call other than leg,
// whatever its state (a loser of the answer race included).
static int charged_leg_of(int call_object, int leg)
{
    for (int other : call_legs(call_object))
        if (other != leg)
            return other;
    return 0;
}

// The beep after a timer step: "never" none; the credit covers a further
// interval: the running beep only with "always"; it does not: the last-interval
// beep whatever else the domain says.
static void beep_for_credit(int call_object, const str& call_id, int account_id, const str& price)
{
    str beep = domains.get(cobjs.get(call_object, column::domain).to_int(), column::charge_beep);
    if (beep == "never")
        return;
    if (account_has_credit(account_id, price)) {
        if (beep == "always")
            sns_set_playfile_speed(call_id, beep_running, true, false, str());
        return;
    }
    sns_set_playfile_speed(call_id, beep_last_interval, true, false, str());
}

void charge_call_interval(int call_object, int leg, const str& call_id, const str& charge, bool first)
{
    expect_ctrl_run_mutex();
    int charged = charged_leg_of(call_object, leg);
    if (charged == 0)
        return;
    str interval_text = legs.get(charged, column::cd);
    if (interval_text.empty())
        return;
    // A zero or unreadable interval would arm a timer that runs out at once,
    // again and again, each time taking a price.
    int interval = interval_text.to_int();
    if (interval <= 0) {
        if (log_enabled(3, 4))
            log_message(3, 4, str::format("Call %d: charging interval %s is not a number of seconds, not charging",
                                          call_object, interval_text), str::null);
        return;
    }
    if (interval > max_interval_seconds)
        interval = max_interval_seconds;
    int account_id = legs.get(charged, column::cu).to_int();
    str price_text = legs.get(charged, column::cp);
    str price = price_text.field(0, ' ');
    str currency = price_text.field(1, ' ');
    if (!charge.empty())
        charge_credit(account_id, charge);
    if (!account_has_credit(account_id, price)) {
        hangup_call(call_object, 486, "Busy Here");
        return;
    }
    charge_credit(account_id, price);
    str charged_so_far = decimal_add(legs.get(charged, column::cc), price);
    legs.set(charged, column::cc, charged_so_far, false, false);
    sns_set_dialog_timeout(call_id, str(interval * 1000, 0), charge_timer_name, str());
    if (!first)
        beep_for_credit(call_object, call_id, account_id, price);
    sns_send_aoc(call_id, make_aoc_xml(charged_so_far, currency));
}
