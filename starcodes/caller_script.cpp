// starcodes/caller_script.cpp -- the calls the system places itself (see the
// header).
#include "starcodes/caller_script.h"

#include <set>
#include <vector>

#include "accounts/account_fields.h"
#include "accounts/account_lookup.h"
#include "accounts/destination_uri.h"
#include "accounts/dial_plans.h"
#include "accounts/extension_fields.h"
#include "accounts/languages.h"
#include "accounts/timezones.h"
#include "calls/call_ending.h"
#include "calls/call_resources.h"
#include "calls/call_routing.h"
#include "calls/call_script_types.h"
#include "calls/call_segments.h"
#include "calls/calls.h"
#include "calls/command_builders.h"
#include "calls/ring_registrations.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "ivr/announcements.h"
#include "ivr/attendant.h"
#include "ivr/extension_helpers.h"
#include "registrar/call_type_publishing.h"
#include "registrar/registration_lookups.h"
#include "rooms/call_diversion.h"
#include "rooms/mailbox.h"
#include "runtime/log.h"
#include "runtime/time.h"
#include "sip/sip_uri.h"
#include "sip/provisioning_hooks.h"
#include "trunkcalls/extcall.h"
#include "trunkcalls/outbound_call.h"
#include "trunkcalls/trunk_failover.h"
#include "runtime/lock_check.h"

// Takes a call that the system places from ringing the user to acting on the user's key. A starter
// stores its values and calls dial; when a leg answers, on_connected ends the other legs, arms a
// timer and plays the offer from get_prompt, after which on_dtmf, on_eof or on_timeout acts or
// hangs up. Kind "c2d2" has no offer and is routed as soon as it is answered. Each hook builds a
// new script object, so whatever one event leaves for the next must be in the call object's
// columns.
static const str kind_camp = "camp";
static const str kind_mwi = "mwi";
static const str kind_c2d = "c2d";
static const str kind_c2d2 = "c2d2";
static const str kind_wakeup = "wakeup";
static const str kind_callback = "cb";
static const str caller_busy_here = "Busy Here";
static const str caller_ok = "Ok";
static const str caller_request_terminated = "Request Terminated";
static const str caller_true = "true";
static const str caller_false = "false";
static const str caller_terminated = "terminated";

// The base class is built first, so `leg` can already be read when leg_row falls back to it for a
// leg_id of 0.
caller::caller(int call_object_id, int leg_id)
    : call_script(call_object_id), leg_row(leg_id ? leg_id : leg.to_int())
{
}

int caller::domain_id() const
{
    return cobjs.get(call_object, column::domain).to_int();
}

// A full table gives 0 before any column is set. The account goes into i1 because account_id()
// reads it from there, and get_prompt later speaks the time in the language stored here.
int new_caller_call(int account_id, const str& from, const str& to)
{
    expect_ctrl_run_mutex();
    int call_object = cobjs.new_row(false);
    if (call_object == 0)
        return 0;
    int domain = get_account_domain(account_id);
    cobjs.set(call_object, column::i1, str(account_id, 0), false, false);
    cobjs.set(call_object, column::domain, str(domain, 0), false, false);
    cobjs.set(call_object, column::lang, get_account_audio_language(account_id, domain), false, false);
    cobjs.set(call_object, column::from, from, false, false);
    cobjs.set(call_object, column::to, to, true, false);
    set_call_type(call_object, 0, c_type_caller);
    set_call_state(call_object, "idle");
    return call_object;
}

// Does nothing once the row is gone, so a starter may call it after new_caller_call returned 0.
// The columns are written back before hangup_call ends the call.
void caller::hang_up()
{
    if (!cobjs.has_row(call_object))
        return;
    write_back();
    hangup_call(call_object, 486, caller_busy_here);
}

// Prefixes the text with the account id: account 12 and text "x7" store "12 x7". An empty text
// leaves the column untouched.
void caller::mark_tapi(int leg_id, const str& tapi)
{
    if (!tapi.empty())
        legs.set(leg_id, column::tapi, str::format("%d %s", account_id(), tapi), false, false);
}

// Only outbound_placed counts as success. A placed call may still have no leg, so out_leg can be 0
// with a true result and callers must test it before they set leg columns.
bool caller::start_outbound(const str& number, const str& tapi, int& out_leg)
{
    out_leg = 0;
    int result = start_outbound_call(out_leg, call_object, 0, account_id(), number, str(), dial_plan_first_preference);
    if (result != outbound_placed)
        return false;
    if (out_leg != 0)
        mark_tapi(out_leg, tapi);
    return true;
}

bool caller::dial(const str& number, const str& tapi, bool auto_answer)
{
    // No call object (the table was full): nothing to ring for.
    if (!cobjs.has_row(call_object))
        return false;
    // Written first: a leg placed below may already report back.
    write_back();
    int account = account_id();
    // The number is looked up in the call's own domain. Without a match it is treated as an
    // outside number and dialled through the dial plan.
    int target = find_account(domain_id(), number, false);
    if (target == 0) {
        int new_leg = 0;
        if (!start_outbound(number, tapi, new_leg))
            return false;
        set_call_segment(call_object, segment_ringing);
        return true;
    }
    // The phones come from the account the target redirects to, while the free-line check below
    // looks at the target itself. The cell phone setting belongs to the account that owns the
    // call, not to the number rung.
    std::set<int> found = find_subscriptions(redirect_target_account(target), str());
    bool cells_too = get_extension_field(account, column::cell_c2d) == caller_true;
    if (found.empty() && !cells_too)
        return false;
    if (!extension_has_free_line(target, true, false))
        return false;
    std::vector<int> registrations(found.begin(), found.end());
    str alert = auto_answer ? auto_answer_ringtone() : default_internal_ringtone();
    // The call's To is passed as the caller and its From as the called side, so the rung phone
    // sees the other party calling.
    std::vector<int> rung = ring_registrations(registrations, call_object, 0, cobjs.get(call_object, column::to),
                                               cobjs.get(call_object, column::from), 0, target, false, alert,
                                               get_extension_field(account, column::picture), false);
    for (int new_leg : rung) {
        mark_tapi(new_leg, tapi);
        legs.set(new_leg, column::inbound, caller_true, false, false);
    }
    // The cell phone rings in addition to the registrations, and only the first row of the account
    // is used. A false from here can come after registrations were already rung, so the starters
    // must answer it with hang_up.
    if (cells_too) {
        std::vector<int> rows = cells.select_rows(column::user, str(account, 0), 1, 0, false);
        if (rows.empty())
            return false;
        int cell_leg = 0;
        if (!start_outbound(cells.get(rows[0], column::number), tapi, cell_leg))
            return false;
        if (cell_leg != 0)
            legs.set(cell_leg, column::ext, str(account, 0), false, false);
    }
    set_call_segment(call_object, segment_ringing);
    return true;
}

// Changes only this object; the columns get the values through the write_back in dial. A starter
// must therefore set its further values between start and dial, or an early event would not find
// them.
void caller::start(const str& kind, const str& number, int seconds)
{
    state = kind;
    values[2] = number;
    values[1] = str(seconds, 0);
}

void caller::start_camp(const str& number, bool swap, int seconds)
{
    start(kind_camp, number, seconds);
    values[5] = swap ? caller_true : caller_false;
    if (!dial(number, str(), false))
        hang_up();
}

void caller::start_mwi(const str& number, int seconds)
{
    start(kind_mwi, number, seconds);
    if (!dial(number, str(), false))
        hang_up();
}

bool caller::start_c2d(const str& own_number, const str& destination, const str& tapi, int seconds)
{
    start(kind_c2d, own_number, seconds);
    values[4] = destination;
    if (dial(own_number, tapi, false))
        return true;
    if (log_enabled(3, 5))
        log_message(3, 5, "c2d: create call failed", str::null);
    hang_up();
    return false;
}

// Differs from start_c2d in the auto-answer ringtone it has dial use and in the kind, which makes
// on_connected call the destination without waiting for a key.
bool caller::start_c2d2(const str& own_number, const str& destination, const str& tapi, int seconds)
{
    start(kind_c2d2, own_number, seconds);
    values[4] = destination;
    if (dial(own_number, tapi, true))
        return true;
    if (log_enabled(3, 5))
        log_message(3, 5, "c2d2: create call failed", str::null);
    hang_up();
    return false;
}

void caller::start_wakeup(const str& number, const str& name, int seconds)
{
    start(kind_wakeup, number, seconds);
    values[4] = name;
    if (!dial(number, str(), false))
        hang_up();
}

// The card account and the account text are kept as text until continue_callback turns both into
// numbers.
void caller::start_callback(const str& number, const str& card_account, const str& account_text, const str& tapi,
                            int seconds)
{
    start(kind_callback, number, seconds);
    values[4] = card_account;
    values[3] = account_text;
    if (!dial(number, tapi, false))
        hang_up();
}

void account_local_time(int account_id, int& out_hour, int& out_minute)
{
    int offset = 0, year = 0, weekday = 0, month = 0, day = 0, second = 0;
    out_hour = 0;
    out_minute = 0;
    get_local_time((uint32_t)(walltime_now().ms / 1000), get_account_timezone(account_id), offset, year, weekday,
                   month, day, out_hour, out_minute, second);
}

str snooze_time(int hour, int minute)
{
    // At most one carry is needed, since 59 + 5 is 64. From 23:55 the minute reaches 60 and
    // becomes 0, the hour reaches 24 and becomes 0, and the result is "0:0"; 7:54 gives "7:59"
    // with no carry.
    minute += 5;
    if (minute > 59) {
        minute -= 60;
        hour++;
    }
    if (hour > 23)
        hour = 0;
    return str::format("%d:%d", hour, minute);
}

// The texts depend on what the starter stored: "c2d" speaks the destination in values[4], "camp"
// the digits of the account's name. The wake-up time is computed at the moment of the answer, in
// the account's zone.
str caller::get_prompt()
{
    if (state == kind_camp)
        return str::format("$a/aa_extension.wav %s $a/aa_now_available.wav space50",
                           say_digits(get_account_name(account_id())));
    if (state == kind_mwi)
        return "$a/mb_your_mailbox.wav space50";
    if (state == kind_c2d)
        return str::format("$a/aa_clickdial.wav %s $a/bi_press_1.wav space50", say_phone_number(values[4]));
    if (state == kind_wakeup) {
        int hour = 0, minute = 0;
        account_local_time(account_id(), hour, minute);
        str spoken = say_time(str::format("%d:%s", hour, str(minute, 2)), cobjs.get(call_object, column::lang));
        return str::format("$a/wk_call.wav space10 $a/wk_curr_time.wav %s space10 $a/wk_snooze.wav "
                           "$a/bi_press_1.wav space50",
                           spoken);
    }
    // Callback makes no offer; when this entry has played, on_eof moves the call on.
    if (state == kind_callback)
        return "space20";
    return str();
}

void caller::on_connected(const dialog_response_event& response)
{
    // The leg is found by the id in the event, and its `ref` must name this call; an unknown leg
    // or one of another call is ignored.
    int answered = find_leg_by_id(response.call_id);
    if (answered == 0 || legs.get(answered, column::ref).to_int() != call_object)
        return;
    // Both the member and the `leg` column take the answered leg, because later events build the
    // object with leg 0 and find their leg through the column.
    leg_row = answered;
    leg = str(answered, 0);
    // Several phones may have been ringing; the first to answer wins and the others that are not
    // yet terminated are ended.
    for (int other : call_legs(call_object))
        if (other != answered && legs.get(other, column::state) != caller_terminated)
            sns_set_dialog_state(other, legs.get(other, column::id), str(), false, false, false, str(), false, 1487,
                                 caller_request_terminated, str(), false);
    // The timer takes milliseconds, so 20 stored seconds become 20000. on_dtmf clears it for a
    // single key; otherwise on_timeout hangs up.
    sns_set_dialog_timeout(response.call_id, str(values[1].to_int() * 1000, 0), state, str());
    // While the user's phone rang, From held the destination and To the user. They are swapped so
    // that the onward call runs from the user to the destination, and written back before
    // route_call takes the call over.
    if (state == kind_c2d2) {
        set_call_state(call_object, "idle");
        str from = cobjs.get(call_object, column::from);
        cobjs.set(call_object, column::from, cobjs.get(call_object, column::to), false, false);
        cobjs.set(call_object, column::to, from, false, false);
        write_back();
        route_call(account_id(), call_object, sip_uri(make_destination_uri(values[4], domain_id())), str());
        return;
    }
    set_call_state(call_object, "connected");
    set_call_segment(call_object, segment_waiting);
    sns_set_dialog_state(answered, response.call_id, get_prompt(), true, state == kind_callback, false, str(), true,
                         200, caller_ok, str(), false);
}

void caller::on_failed(int code, const dialog_response_event& response, const str&)
{
    int failed = find_leg_by_id(response.call_id);
    if (failed == 0 || legs.get(failed, column::ref).to_int() != call_object)
        return;
    // A leg on a trunk may be retried before the call is given up. The new attempt starts from the
    // preference in the failed leg's `prio`, not from the first one, and once it is placed the
    // call goes on.
    int trunk = legs.get(failed, column::trunk).to_int();
    if (trunk != 0) {
        str number = legs.get(failed, column::number);
        if (check_trunk_failover(trunk, code, number)) {
            int new_leg = 0;
            int result = start_outbound_call(new_leg, call_object, 0, account_id(), number, str(),
                                             legs.get(failed, column::prio).to_int());
            if (result == outbound_placed)
                return;
        }
    }
    // With other legs still ringing the call goes on.
    for (int other : call_legs(call_object))
        if (other != failed && legs.get(other, column::state) != caller_terminated)
            return;
    if (log_enabled(3, 6))
        log_message(3, 6, "Caller: Called party rejected", str::null);
    hang_up();
}

// A set swap flag exchanges From and To before the attendant sees them. The account's name must be
// read before the values are cleared, since values[0] holds the account id, and the cleared
// columns must be written back before the attendant object is built.
void caller::hand_to_attendant()
{
    set_call_type(call_object, 0, c_type_attendant);
    if (values[5] == caller_true) {
        str from = cobjs.get(call_object, column::from);
        cobjs.set(call_object, column::from, cobjs.get(call_object, column::to), false, false);
        cobjs.set(call_object, column::to, from, false, false);
    }
    str name = get_account_name(account_id());
    // The attendant starts from empty script columns, as on a new call.
    for (int i = 0; i < 7; i++)
        values[i] = str();
    state = str();
    prompt = str();
    write_back();
    attendant(call_object).connect_to_number(name, false);
}

// The account becomes the owner of the mailbox call and the target of its diversion. The type,
// diversion and columns are all in place before the mailbox script starts on the answered leg.
void caller::hand_to_mailbox()
{
    int account = account_id();
    // Whoever answers the cell phone is not known to be the owner: the
    // mailbox asks for the PIN.
    legs.set(leg_row, col_ext_cid, caller_true, false, false);
    set_call_type(call_object, account, c_type_mailbox);
    set_call_diversion(call_object, account, "follow-me");
    write_back();
    mailbox(call_object, leg_row).on_route(true);
}

void caller::route_to_destination()
{
    set_call_state(call_object, "idle");
    write_back();
    route_call(account_id(), call_object, sip_uri(make_destination_uri(values[4], domain_id())), str());
}

// Stores a new wake-up time five minutes from now in the account's zone, then ends this call; the
// next ring comes from that setting, not from this script.
void caller::snooze()
{
    int hour = 0, minute = 0;
    account_local_time(account_id(), hour, minute);
    set_extension_field(account_id(), column::wakeup, snooze_time(hour, minute));
    hang_up();
}

// Reached from on_dtmf and on_eof. The call passes to the card account in values[4].
void caller::continue_callback()
{
    int card = values[4].to_int();
    set_call_type(call_object, card, c_type_extcall);
    write_back();
    // Set after write_back, which would otherwise put the old account id back into i1. The new
    // value is the name of the account whose id is in values[3].
    cobjs.set(call_object, column::i1, get_account_name(values[3].to_int()), false, false);
    extcall(call_object, leg_row).ask_number();
}

void caller::on_dtmf(const str& key)
{
    // Anything but one character is logged and dropped before the timer is cleared, so it does not
    // prolong the wait.
    if (key.length() != 1) {
        if (log_enabled(3, 0))
            log_message(3, 0, str::format("Caller: Received unknown DTMF %s", key), str::null);
        return;
    }
    sns_clear_dialog_timeout(legs.get(leg_row, column::id));
    if (state == kind_camp) {
        if (key == "1")
            hand_to_attendant();
        else if (key == "2")
            hang_up();
    } else if (state == kind_mwi) {
        if (key == "1")
            hand_to_mailbox();
    } else if (state == kind_c2d) {
        if (key == "1")
            route_to_destination();
    } else if (state == kind_wakeup) {
        if (key == "1")
            snooze();
    } else if (state == kind_callback) {
        // Callback accepts any single key, which just cuts the wait for the end of the prompt
        // short.
        continue_callback();
    }
}

// For the other kinds the end of the prompt changes nothing: the call waits for a key or the
// timer.
void caller::on_eof()
{
    if (state == kind_callback)
        continue_callback();
}

// The timer starts at the answer, so this ends a call whose user pressed no key in time.
void caller::on_timeout(const str&, const str&)
{
    if (log_enabled(3, 6))
        log_message(3, 6, "Caller: No answer from called party, hanging up", str::null);
    hang_up();
}

bool caller::on_hold(bool)
{
    return false;
}

// Each event entry builds a temporary caller with leg 0, which loads the state from the row and
// lives for that one event. Of the starters only start_camp is offered here; click-to-dial uses
// the class directly.
caller_script_hooks caller_script_entries()
{
    caller_script_hooks script = {};
    script.on_connected = [](int call_object, const dialog_response_event& response) {
        caller(call_object, 0).on_connected(response);
    };
    script.on_failed = [](int call_object, int code, const dialog_response_event& response, const str& redirect) {
        caller(call_object, 0).on_failed(code, response, redirect);
    };
    script.on_dtmf = [](int call_object, const str& key) { caller(call_object, 0).on_dtmf(key); };
    script.on_timeout = [](int call_object, const str& first, const str& second) {
        caller(call_object, 0).on_timeout(first, second);
    };
    script.on_hold = [](int call_object, bool primary) { return caller(call_object, 0).on_hold(primary); };
    script.on_eof = [](int call_object) { caller(call_object, 0).on_eof(); };
    script.create = new_caller_call;
    script.start_camp = [](int call_object, const str& number, bool swap, int seconds) {
        caller(call_object, 0).start_camp(number, swap, seconds);
    };
    return script;
}
