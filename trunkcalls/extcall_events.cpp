// trunkcalls/extcall_events.cpp -- the event methods of the external-call
// script: the start, the outgoing leg's ringing and answer, hang-ups,
// timers, keys and the end of a prompt (see extcall.h).
#include "trunkcalls/extcall.h"

#include "accounts/account_fields.h"
#include "accounts/dial_plans.h"
#include "accounts/number_forms.h"
#include "calls/call_ending.h"
#include "calls/call_segments.h"
#include "calls/calls.h"
#include "calls/command_builders.h"
#include "calls/event_records.h"
#include "calls/ivr_hooks.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/log.h"
#include "sip/name_addr.h"
#include "trunkcalls/extcall_words.h"

namespace {

// Drives the script as a state machine whose state word, typed digits, PIN and pending prompt are
// kept between events. start dials a given number at once, asks for an access PIN or customer id
// first, or opens the card dialogue. on_eof plays what is left of the prompt list and, once that
// is used up, picks the next state, so the end of a prompt is what repeats a question or places a
// waiting call. on_ringing and on_connected follow the outgoing leg, while on_timeout turns
// expired timers into a hang-up, a key or a failure.
const str state_idle = "idle";
const str state_alerting = "alerting";
const str state_connected = "connected";
const str reason_request_timeout = "Request Timeout";
const str callingcards_type = "callingcards";

// A column of a leg that holds an account or trunk number other than 0.
bool leg_names(int leg, const char* column)
{
    return legs.get(leg, column).to_int() != 0;
}

}  // namespace

// Other legs and the leg's timer go first, so that nothing from an earlier attempt carries over.
// An empty number leads to the card dialogue; a given one is dialled now unless the dial plan
// answers "p" (access PIN) or "c" (customer id).
void extcall::start(const str& number)
{
    hangup_other_legs(call_object, leg_id);
    sns_clear_dialog_timeout(call_id);
    set_call_state(call_object, state_idle);
    // Needed even when a PIN or customer id is asked for first: on_eof dials this text when the
    // wait state's prompt ends.
    destination = number;
    account_name() = str();
    pin() = str();
    talk_limit() = str();
    if (!number.empty()) {
        account_name() = get_account_name(account_id);
        str cmc = get_dial_plan_cmc(account_id, number, cobjs.get(call_object, column::tp).to_int());
        if (cmc == "c" || cmc == "p") {
            // The state is assigned without set_state, so the call segment stays as it is and the
            // prompt has to be fetched and started by hand.
            state = cmc == "c" ? extcall_ac : extcall_ap;
            digits() = str();
            if (cmc == "p")
                pin() = get_extension_field(account_id, column::mb_pin);
            prompt = get_prompt();
            play_prompt();
            return;
        }
        call_destination(number, str());
        return;
    }
    start_card_dialogue();
}

// An extension account goes straight to number entry. Other accounts have to name an extension
// first, and the lookup by cell phone is tried only when the leg carries no extension yet.
void extcall::start_card_dialogue()
{
    // A callback card leaves the call unanswered, so its prompts go out as
    // early media.
    bool callback = users.get(account_id, column::type) == callingcards_type &&
                    callingcards.get(users.get(account_id, column::id).to_int(), column::callback) == "true";
    // Has to come before play_prompt, which reads the call state to choose between a 200 and a 183
    // answer.
    if (!callback)
        set_call_state(call_object, state_connected);
    digits() = str();
    wrong_pins() = str();
    if (is_extension_account(account_id)) {
        state = extcall_numw;
    } else {
        state = extcall_enter_extension;
        if (legs.get(leg_id, column::ext).empty())
            identify_caller_by_cell();
    }
    prompt = get_prompt();
    play_prompt();
}

// A caller whose number is an extension's cell phone needs not say who it
// is: trusted numbers go straight to number entry, others to the PIN.
void extcall::identify_caller_by_cell()
{
    name_addr from(cobjs.get(call_object, column::from));
    str number = to_global_number_for_domain(domain_id, from.uri().user());
    // Returning early leaves the state at enter_extension, as start_card_dialogue set it, so the
    // caller is asked in the normal way.
    if (number.empty() || !ivr_calls.find_user_by_cell)
        return;
    int owner = ivr_calls.find_user_by_cell(domain_id, number);
    if (owner == 0)
        return;
    account_name() = get_account_name(owner);
    if (domains.get(domain_id, column::trust_callerid) == "true") {
        state = extcall_numw;
        return;
    }
    // Only the state and the PIN are set here; start_card_dialogue fetches the prompt after the
    // return, so it fits whichever state was chosen.
    pin() = get_extension_field(owner, column::mb_pin);
    state = extcall_enter_pin;
}

// Answers the caller before the first prompt is played and drops a pending timer that could
// otherwise interrupt the typing.
void extcall::enter_dialogue(const str& word)
{
    sns_clear_dialog_timeout(call_id);
    set_call_state(call_object, state_connected);
    state = word;
    digits() = str();
    prompt = get_prompt();
    play_prompt();
}

void extcall::ask_number()
{
    enter_dialogue(extcall_numw);
}

void extcall::ask_pin()
{
    // Loaded before the dialogue opens, because key_pin compares the typed digits with it, first
    // by length and then by text.
    pin() = get_extension_field(account_id, column::mb_pin);
    enter_dialogue(extcall_enter_pin);
}

// With a media description the caller is bridged to the far end's own sound (ringing2); without
// one, noise gives way to the local ringback (ringing1). A later response with media still moves
// ringing1 on to ringing2, but nothing here leads back.
void extcall::on_ringing(const dialog_response_event& response, bool has_sdp)
{
    // An empty duration cancels the timer: the far end has responded, so the request can no longer
    // time out.
    sns_set_dialog_timeout(cobjs.get(call_object, column::id), str(), extcall_timer_request_timeout, str());
    // A caller who was already answered, for example by the card dialogue, must not fall back to
    // alerting, or later prompts would go out with 183 again.
    if (!is_answered())
        set_call_state(call_object, state_alerting);
    // Noted before set_state, which for ringing2 bridges the caller to the leg named here.
    responding_leg = response.call_id;
    if ((state == extcall_noise || state == extcall_ringing1) && has_sdp) {
        sns_set_dialog_state(leg_id, call_id, str(), false, false, false, str(), false, 183, extcall_reason_session_progress,
                             str(), false);
        digits() = str();
        set_state(extcall_ringing2);
    } else if (state == extcall_noise) {
        digits() = str();
        set_state(extcall_ringing1);
    }
}

bool extcall::on_connected(const dialog_response_event&)
{
    sns_set_dialog_timeout(cobjs.get(call_object, column::id), str(), extcall_timer_request_timeout, str());
    set_call_state(call_object, state_connected);
    // The limit is in seconds and the timer in milliseconds: 90 sets 90000, after which on_timeout
    // ends the call. Text that is not a number sets no timer.
    if (talk_limit().is_number())
        sns_set_dialog_timeout(call_id, str(talk_limit().to_int() * 1000, 0), extcall_timer_hang_up, str());
    // A repeated answer leaves the digits alone, so a PIN being typed to dial again is not lost.
    if (state != extcall_connected) {
        digits() = str();
        set_state(extcall_connected);
    }
    return leg_names(leg_id, column::ext);
}

void extcall::on_hangup(bool primary)
{
    if (primary) {
        hangup_busy();
        return;
    }
    // An outgoing leg that ends before the talk began changes nothing here.
    if (state != extcall_connected)
        return;
    // A trunk caller who identified as an extension may dial again.
    if (leg_names(leg_id, column::trunk) && leg_names(leg_id, column::ext))
        set_state(extcall_busy);
    else
        hangup_busy();
}

// The argument of a send-input timer is treated as a pressed key, which is how a delayed autodial
// gets its "#". A request timeout becomes a 408 failure of the given leg.
void extcall::on_timeout(const str& kind, const str& argument, int leg)
{
    if (kind == extcall_timer_hang_up) {
        if (log_enabled(3, 5))
            log_message(3, 5, "Trunk: Disconnect timeout", str::null);
        on_hangup(true);
        hangup_other_legs(call_object, leg_id);
        // Every leg is ending already: the state is kept without its prompt.
        state = extcall_disconnected;
    } else if (kind == extcall_timer_send_input) {
        on_dtmf(argument);
    } else if (kind == extcall_timer_request_timeout) {
        on_failed(408, reason_request_timeout, legs.get(leg, column::id));
    } else if (log_enabled(3, 0)) {
        log_message(3, 0, str::format("Hangup reason: %s", format_arg(kind)), str::null);
    }
}

void extcall::on_eof()
{
    // A prompt is a list of files; as long as one is left it is started and the state stays.
    if (play_prompt())
        return;
    // Entering the same state again fetches its prompt list anew, so the announcement repeats
    // until a key or timer intervenes.
    if (state == extcall_notallowed || state == extcall_enter_extension || state == extcall_enter_pin ||
        state == extcall_ap || state == extcall_ac || state == extcall_num || state == extcall_empty ||
        state == extcall_cb1) {
        set_state(state);
    } else if (state == extcall_numw) {
        set_state(extcall_num);
    } else if ((state == extcall_wrong_pin || state == extcall_wap) && too_many_wrong_pins()) {
        // Tested before the two retry branches below, so after the last wrong PIN the announcement
        // is heard out and the call then ends instead of asking again.
        hangup_busy();
    } else if (state == extcall_wrong_pin) {
        set_state(extcall_enter_pin);
    } else if (state == extcall_wap) {
        set_state(extcall_ap);
    } else if (state == extcall_wac) {
        set_state(extcall_ac);
    } else if (state == extcall_wait) {
        // The PIN or customer id was accepted earlier; the call goes out only now that the hold
        // prompt has ended.
        call_destination(destination, str());
    } else if (state == extcall_disconnected) {
        hangup_busy();
    } else if (state == extcall_busy || state == extcall_error) {
        // The same rule as in on_hangup: an extension calling in through a trunk may enter another
        // number, other callers are hung up.
        if (leg_names(leg_id, column::trunk) && leg_names(leg_id, column::ext)) {
            digits() = str();
            set_state(extcall_num);
        } else {
            hangup_busy();
        }
    }
}
