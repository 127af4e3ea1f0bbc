// ivr/attendant_state.cpp -- loading and writing back an attendant call's
// script columns, and the operations every attendant event uses.
#include "ivr/attendant_state.h"

#include "accounts/account_fields.h"
#include "accounts/account_lookup.h"
#include "accounts/dial_plans.h"
#include "accounts/email_notice_hooks.h"
#include "accounts/number_forms.h"
#include "calls/call_ending.h"
#include "calls/calls.h"
#include "calls/command_builders.h"
#include "calls/leg_event_dispatch.h"
#include "calls/mailbox_script_hooks.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "ivr/extension_helpers.h"
#include "registrar/call_type_publishing.h"
#include "registrar/presence_publishing.h"
#include "runtime/log.h"
#include "runtime/protocol_words.h"
#include "sip/name_addr.h"
#include "trunkcalls/outbound_call.h"

// Carries one event of an attendant call: the constructor copies the script columns of the call's
// row into members, the operations act on them, and the destructor writes back what differs. The
// text as read stays in `loaded`, and column_text rebuilds it for the comparison. Prompts, answers
// and timers go to the caller's leg through the sns_ calls. What a prompt sends depends on the
// state word at that moment, so `state` must be set before play is called.
const str att_wait = "wait", att_welcome = "welcome", att_ask_extension = "ask_extension",
          att_wait_digits = "wait_digits", att_say_name = "say_name", att_noise = "noise", att_ringing = "ringing",
          att_redirecting = "redirecting", att_busy = "busy", att_blocked = "blocked", att_no_answer = "no_answer",
          att_not_existing = "not_existing", att_name_not_existing = "name_not_existing", att_pdenied = "pdenied",
          att_search_name = "search_name", att_select_name = "select_name", att_ask1 = "ask1", att_ask2 = "ask2",
          att_ask3 = "ask3", att_ask4 = "ask4", att_connected = "connected", att_ask_cb = "ask_cb",
          att_ask_cb2 = "ask_cb2", att_callback_active = "callback_active", att_cell_calling = "cell_calling",
          att_read_balance = "read_balance", att_special = "special", att_say_ip = "say_ip", att_say_ver = "say_ver",
          att_restore = "restore";
const str att_timer_timeout = "timeout", att_timer_operator = "operator", att_timer_loopout = "loopout",
          att_timer_press = "press", att_timer_wait = "wait", att_timer_extension = "extension",
          att_timer_mailbox = "mailbox", att_timer_noanswer = "noanswer", att_timer_cell = "cell";

// The position in this table is also the index into `loaded` and the case number in column_text.
// Reordering one without the others would write values into the wrong columns.
static const char* const script_columns[8] = {"is", "i1", "i2", "i3", "i4", "i5", "i6", "i7"};
static const str c_mailbox_type = "mailbox";
static const str c_missed = "missed";
static const str aa_incoming_anonymous = "$a/aa_incoming_anonymous.wav";
static const str aa_trying_to_reach = "$a/aa_trying_to_reach.wav";
static const str aa_incoming_options = "$a/aa_incoming_options.wav";

attendant_state::attendant_state(int call_object, int leg_id) : call(call_object)
{
    leg = leg_id != 0 ? leg_id : cobjs.get(call, column::leg).to_int();
    call_id = legs.get(leg, column::id);
    account = cobjs.get(call, column::iu).to_int();
    for (int c = 0; c < 8; c++)
        loaded[c] = cobjs.get(call, script_columns[c]);
    // A call at an auto attendant takes its domain from the attendant's account, any other call
    // from its own row. In the second case account_row stays 0, which the timer operations test
    // before they read `attendants`.
    if (account != 0) {
        account_row = users.get(account, column::id).to_int();
        domain = users.get(account, column::domain).to_int();
    } else {
        domain = cobjs.get(call, column::domain).to_int();
    }
    state = loaded[0];
    // `i1` packs two values: "57 2005" gives target 57 and number "2005". The number must hold no
    // blank, or its rest is lost on the next load.
    target = loaded[1].field(0, ' ').to_int();
    number = loaded[1].field(1, ' ');
    name_file = loaded[2];
    forward_number = loaded[3];
    input = loaded[4];
    spare = loaded[5].to_int();
    matches = loaded[6];
    loops = loaded[7].to_int();
}

// Has to mirror the parsing in the constructor: target 57 and number "2005" give "57 2005" again.
// The destructor compares text and not values, so a change of format here would mark untouched
// columns as changed.
str attendant_state::column_text(int column) const
{
    switch (column) {
    case 0: return state;
    case 1: return str::format("%d %s", target, number);
    case 2: return name_file;
    case 3: return forward_number;
    case 4: return input;
    case 5: return str(spare, 0);
    case 6: return matches;
    default: return str(loops, 0);
    }
}

attendant_state::~attendant_state()
{
    // The row can be gone because the operation ended the call, or `call` can be 0 after
    // to_mailbox. In both cases the members are simply dropped.
    if (!cobjs.has_row(call))
        return;
    bool changed = false;
    for (int c = 0; c < 8; c++) {
        str now = column_text(c);
        if (now == loaded[c])
            continue;
        // Changed columns are only set here; the single write_row after the loop commits them
        // together.
        cobjs.set(call, script_columns[c], now, false, false);
        changed = true;
    }
    if (changed)
        cobjs.write_row(call, true);
}

// The states in which a hold request is carried out, and the states of a
// call whose legs talk.
static bool is_connected_word(const str& word)
{
    return word == c_connected || word == "holding" || word == "onhold";
}

bool attendant_state::on_hold(bool) const
{
    return state == att_connected;
}

// Looks at the call's own `state` column and not at the script's state word, so the answer can
// differ from that of on_hold.
bool attendant_state::call_is_connected() const
{
    return is_connected_word(cobjs.get(call, column::state));
}

// Compares whole words, so an excluded "20" does not exclude "200". The first empty word ends the
// list, and an empty column therefore excludes nothing.
bool attendant_state::number_not_excluded(const str& candidate) const
{
    str excluded = attendants.get(account_row, column::excluded);
    for (int i = 0;; i++) {
        str word = excluded.field(i, ' ');
        if (word.empty())
            return true;
        if (word == candidate)
            return false;
    }
}

bool attendant_state::is_own_extension(const str& candidate) const
{
    int own = legs.get(leg, column::ext).to_int();
    // The test for 0 is needed because find_account also gives 0 for an unknown number; without
    // it, a leg that belongs to no extension would match every such number.
    return own != 0 && find_account(domain, candidate, false) == own;
}

str attendant_state::caller_number() const
{
    name_addr from(cobjs.get(call, column::from));
    return to_global_number_for_domain(domain, from.uri().user());
}

// Derives looping, caching and SIP code from the state. "noise" loops with code 100, "ringing",
// "wait" and "busy" loop with the leg's ringing code, and other states play once with 200. Of the
// looping states only "busy" is not cached.
bool attendant_state::play(const str& play_list)
{
    bool loop = state == att_ringing || state == att_noise || state == att_busy || state == att_wait;
    bool cache = state == att_noise || state == att_ringing || state == att_wait;
    int code = 200;
    if (state == att_noise)
        code = 100;
    else if (state == att_ringing || state == att_busy || state == att_wait)
        code = leg_ringing_code(leg);
    // A connected call comes first: it gets the OK reason even when the state has chosen a ringing
    // code.
    const str& reason = call_is_connected() ? c_ok : code == 180 ? c_180_ringing : c_session_progress;
    sns_set_dialog_state(leg, call_id, play_list, loop, !loop, cache, str(), true, code, reason,
                         legs.get(leg, column::pic), false);
    return true;
}

void attendant_state::answer()
{
    sns_set_dialog_state(leg, call_id, str(), false, false, false, str(), true, 200, c_ok, str(), false);
}

// Plays once with a fixed 200 whatever the script state is, since that state describes the
// caller's leg and not the one given here.
bool attendant_state::play_to_leg(int leg_id, const str& play_list)
{
    sns_set_dialog_state(leg_id, legs.get(leg_id, column::id), play_list, false, true, false, str(), true, 200, c_ok,
                         str(), false);
    return true;
}

str attendant_state::screening_prompt() const
{
    // Only these two states have a screening prompt. It plays the caller's recorded name between
    // the fixed recordings, so delete_name_file must not run before it.
    if (state != att_ask3 && state != att_ask4)
        return str();
    return aa_incoming_anonymous + " " + name_file + " " + aa_trying_to_reach + " " + aa_incoming_options + " " +
           bi_space5;
}

void attendant_state::set_timer(int seconds, const str& name)
{
    // The dialog timer takes milliseconds as text: 30 seconds become "30000".
    sns_set_dialog_timeout(call_id, str(seconds * 1000, 0), name, str());
}

void attendant_state::arm_hangup_timer()
{
    if (account_row == 0)
        return;
    // A `hangup` value of 0 means no limit, and no timer is armed.
    int seconds = attendants.get(account_row, column::hangup).to_int();
    if (seconds != 0)
        set_timer(seconds, att_timer_timeout);
}

void attendant_state::arm_operator_timer()
{
    str timeout = attendants.get(account_row, column::timeout);
    str operator_number = attendants.get(account_row, column::operator_).field(0, ' ');
    // Both a numeric timeout and an operator number are needed; only the first word of the
    // operator column counts.
    if (timeout.is_number() && !operator_number.empty())
        set_timer(timeout.to_int(), att_timer_operator);
}

// Does not move the call itself but arms a one-second timer, so the move happens in the event of
// that timer. Without an operator number the "loopout" timer takes its place, with the same delay.
void attendant_state::goto_operator()
{
    if (account_row == 0)
        return;
    if (attendants.get(account_row, column::operator_).field(0, ' ').empty())
        sns_set_dialog_timeout(call_id, "1000", att_timer_loopout, str());
    else
        set_timer(1, att_timer_operator);
}

void attendant_state::arm_press_timer(int seconds, const str& argument)
{
    if (call == 0)
        return;
    // Below one second both the expiry and the argument are passed empty; 5 seconds give "5000"
    // with the argument.
    str expires = seconds >= 1 ? str(seconds * 1000, 0) : str();
    sns_set_dialog_timeout(call_id, expires, att_timer_press, seconds >= 1 ? argument : str());
}

void attendant_state::hangup_busy()
{
    hangup_call(call, 486, c_busy);
}

void attendant_state::drop_other_legs()
{
    // The timers of the caller's leg are cleared along with the other legs, so that one armed for
    // the earlier stage does not fire into the next.
    sns_clear_dialog_timeout(call_id);
    hangup_other_legs(call, leg);
}

void attendant_state::to_mailbox(const str& reason)
{
    set_call_type(call, target, c_mailbox_type);
    note_call_diversion(call, target, reason);
    mailbox_route(call, false);
    // Detaching comes last because the calls above still need the row's number. It keeps the
    // destructor from writing script columns over a call that now belongs to the mailbox, and it
    // also discards member changes made earlier in this event.
    call = 0;
}

bool attendant_state::call_cell_phone(const str& cell_number)
{
    // Set before the attempt, so the number is written back to `i3` even when the outbound call
    // cannot be started.
    forward_number = cell_number;
    str cell_conn = get_extension_field(target, column::cell_conn);
    int placed = 0;
    if (start_outbound_call(placed, call, leg, target, forward_number, cell_conn, dial_plan_first_preference) != 0)
        return false;
    // The new leg is booked under the target extension before the BLF update, so that the update
    // can see it.
    legs.set(placed, column::ext, str(target, 0), true, true);
    update_account_blf(target, 0);
    return true;
}

void attendant_state::report_missed_call()
{
    if (target == 0)
        return;
    notify_missed_call(target, call);
    // `tr` is not one of the script columns, so the destructor would not save it; it is written to
    // the row directly.
    cobjs.set(call, column::tr, c_missed, true, true);
}

void attendant_state::delete_name_file()
{
    if (!name_file.empty())
        sns_delete_file(name_file);
    // Clearing the member empties `i2` on write-back, so a later event neither plays nor deletes
    // the removed file.
    name_file = str();
}

void attendant_state::set_first_language()
{
    str first = attendants.get(account_row, column::first_lang);
    if (first.empty())
        return;
    if (log_enabled(3, 7))
        log_message(3, 7, str::format("Attendant: Set language to first language %s", first), str::null);
    cobjs.set(call, column::lang, first, true, true);
}

bool is_ringing_state(const str& word)
{
    return word == att_noise || word == att_ringing || word == att_redirecting;
}

// The blank goes before each id except the first: 12 and 40 give "12 40", and an empty list gives
// an empty string.
str join_account_list(const std::vector<int>& accounts)
{
    str out;
    for (int id : accounts) {
        if (!out.empty())
            out.append(' ');
        out.append(str(id, 0));
    }
    return out;
}

bool attendant_mailbox_symbol_eof(int leg_id)
{
    if (legs.get(leg_id, column::symbol).field(1, ' ') != c_mailbox_type)
        return false;
    int call_object = legs.get(leg_id, column::ref).to_int();
    // Builds the same kind of event an expired timer gives. It names the primary leg because the
    // script's timers are keyed by that leg's call id, while playback may have ended on another
    // leg.
    dialog_timeout_event timeout;
    timeout.call_id = legs.get(call_primary_leg(call_object), column::id);
    timeout.arg1 = att_timer_mailbox;
    dispatch_call_timeout(timeout);
    return true;
}
