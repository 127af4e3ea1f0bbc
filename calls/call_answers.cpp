// calls/call_answers.cpp -- the responses of legs the application placed:
// ringing relayed to the caller, the answer that connects the call (or first
// asks the answering party for its confirmation key), and failures.
#include "accounts/account_fields.h"
#include "accounts/recording_files.h"
#include "calls/audio_files.h"
#include "calls/call_ending.h"
#include "calls/call_recording.h"
#include "calls/call_script_dispatch.h"
#include "calls/call_script_types.h"
#include "calls/calls.h"
#include "calls/command_builders.h"
#include "calls/dialled_strings.h"
#include "calls/ivr_hooks.h"
#include "calls/leg_event_dispatch.h"
#include "calls/leg_states.h"
#include "calls/prepaid_charging.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "registrar/call_type_publishing.h"
#include "registrar/presence_publishing.h"
#include "runtime/lock_check.h"
#include "runtime/log.h"
#include "runtime/protocol_words.h"
#include "runtime/time.h"
#include "sip/name_addr.h"

namespace call_answers {

const str word_true = "true";
const str state_terminated = "terminated";
const str reason_ok = "Ok";
const str reason_busy_here = "Busy Here";
const str reason_ringing = "Ringing";
const str reason_session_progress = "Session Progress";
const str ringback_tone = "$t/ringback.wav";
const str trying_to_reach = "$a/aa_trying_to_reach.wav";
const str priority_emergency = "911";
const str direction_out = "o";
const str direction_in = "i";

// The numbers of the call and the legs one response concerns.
struct answer_context {
    int call = 0;
    int leg = 0;             // the responding leg
    int primary = 0;         // the caller's leg, 0 when none
    str primary_id;          // its bus name, empty when none
    str type;
};

int leg_extension(int leg)
{
    return leg == 0 ? 0 : legs.get(leg, column::ext).to_int();
}

// Music on hold fades out on the caller's leg: the caller hears the
// responding leg's progress instead.
void stop_caller_music(const str& primary_id)
{
    sns_set_moh_file(primary_id, str(), 0, -512);
}

void relay_ringing(const answer_context& c)
{
    int code = ivr_calls.leg_ringing_code ? ivr_calls.leg_ringing_code(c.primary) : 183;
    sns_set_dialog_state(c.primary, c.primary_id, ringback_tone, true, false, false, str(), true, code,
                         code == 180 ? reason_ringing : reason_session_progress, str(), false);
}

// A call whose caller's leg is gone has nobody to relay the ringing to: a
// command without a leg name would reach no leg.
void on_ringing(const answer_context& c, const dialog_response_event& event)
{
    set_leg_state(c.leg, c_alerting);
    bool has_caller = !c.primary_id.empty();
    if (has_caller && c.type != c_type_acd && c.type != c_type_caller && c.type != c_type_hoot)
        stop_caller_music(c.primary_id);
    if (script_ringing(c.call, event) == script_outcome::fallback && has_caller)
        relay_ringing(c);
}

// Who is calling, spoken to the party that must confirm: the caller's
// recorded name, its extension's name digit by digit, or the number it
// calls from.
str caller_name_prompt(const answer_context& c)
{
    int extension = leg_extension(c.primary);
    if (extension != 0) {
        if (get_extension_field(extension, column::name_use).equals_nocase(word_true))
            return recorded_name_file(extension);
        return ivr_calls.say_digits ? ivr_calls.say_digits(get_account_name(extension)) : str();
    }
    name_addr from(cobjs.get(c.call, column::from));
    return ivr_calls.say_phone_number ? ivr_calls.say_phone_number(from.uri().user()) : str();
}

void ask_confirmation_key(const answer_context& c, const str& call_id, const str& key)
{
    if (log_enabled(1, 8))
        log_message(1, 8, "Connect ignored, waiting for confirmation key", str::null);
    // An empty piece (a caller without name or number) is left out: an empty
    // word would end the list before the key is announced.
    str prompts = "space10";
    str press = ivr_calls.say_press_keys ? ivr_calls.say_press_keys(key, str()) : str();
    for (const str& piece : {caller_name_prompt(c), trying_to_reach, press, str("space20")})
        if (!piece.empty())
            prompts += str::format(" %s", piece);
    sns_set_dialog_state(c.leg, call_id, resolve_audio_file(c.primary_id, prompts), true, false, false, str(), true,
                         200, reason_ok, str(), false);
}

// One row of the recording rules: the account's own column decides, else
// the domain's.
void record_if_enabled(const answer_context& c, int record_leg, int account, const str& account_column,
                       const str& domain_column, const str& direction, const str& label)
{
    if (account == 0)
        return;
    int domain = cobjs.get(c.call, column::domain).to_int();
    if (recording_enabled(account, account_column, domain, domain_column))
        start_call_recording(c.call, record_leg, account, direction, label);
}

void record_attendant_call(const answer_context& c)
{
    record_if_enabled(c, c.primary, leg_extension(c.primary), "rec_internal", "rec_internal", direction_out, str());
    record_if_enabled(c, c.leg, leg_extension(c.leg), "rec_extension", "rec_extension", direction_in, str());
}

void record_external_call(const answer_context& c)
{
    bool emergency = cobjs.get(c.call, column::priority) == priority_emergency;
    const char* column = emergency ? "rec_911" : "rec_external";
    record_if_enabled(c, c.primary, leg_extension(c.primary), column, column, direction_out, str());
    record_if_enabled(c, c.leg, leg_extension(c.leg), "rec_external", "rec_external", direction_in, str());
}

// Hunt groups and queues record the caller's side, labelled with the
// member who answered.
void record_group_call(const answer_context& c, const str& domain_column)
{
    int group = cobjs.get(c.call, column::iu).to_int();
    int member = cobjs.get(c.call, column::ia).to_int();
    str label = member == 0 ? str() : get_account_name(member);
    record_if_enabled(c, c.primary, group, column::rec, domain_column, direction_in, label);
}

void connect_by_type(const answer_context& c, const dialog_response_event& event)
{
    bool taken = false;
    script_outcome outcome = script_connected(c.call, event, taken);
    if (outcome == script_outcome::fallback) {
        set_call_type(c.call, 0, c.type);
        cancel_other_legs(c.call, c.primary, c.primary_id, c.leg, event.call_id, false);
        return;
    }
    if (outcome != script_outcome::ran)
        return;
    if (c.type == c_type_attendant) {
        if (!taken)
            return;
        cancel_other_legs(c.call, c.primary, c.primary_id, c.leg, event.call_id, false);
        record_attendant_call(c);
    } else if (c.type == c_type_extcall) {
        set_call_type(c.call, 0, c_type_extcall);
        cancel_other_legs(c.call, c.primary, c.primary_id, c.leg, event.call_id, taken);
        record_external_call(c);
    } else if (c.type == c_type_hunt || c.type == c_type_acd) {
        if (!taken)
            return;
        cancel_other_legs(c.call, c.primary, c.primary_id, c.leg, event.call_id, false);
        record_group_call(c, c.type == c_type_hunt ? str("rec_hunt") : str("rec_acd"));
        update_account_blf(cobjs.get(c.call, column::iu).to_int(), 0);
    }
}

void on_answer(const answer_context& c, const dialog_response_event& event)
{
    if (legs.get(c.leg, column::connect).empty())
        legs.set(c.leg, column::connect, walltime_now().to_text(), false, false);
    str key = legs.get(c.leg, column::symbol).field(0, ' ');
    if (!key.empty()) {
        ask_confirmation_key(c, event.call_id, key);
        return;
    }
    if (!c.primary_id.empty())
        stop_caller_music(c.primary_id);
    connect_by_type(c, event);
    // The script may have moved the caller's leg: charge from the current one.
    charge_call_interval(c.call, call_primary_leg(c.call), c.primary_id, legs.get(c.leg, column::cc), true);
}

void on_failure(const answer_context& c, const dialog_response_event& event)
{
    if (script_failed(c.call, event.code, event) == script_outcome::fallback &&
        call_legs(c.call).size() < 3)
        hangup_call(c.call, event.code, event.explanation);
    if (legs.has_row(c.leg))
        hangup_leg(c.call, c.leg, 486, reason_busy_here);
}

}  // namespace call_answers

void dispatch_call_connect(const dialog_response_event& event)
{
    expect_ctrl_run_mutex();
    using namespace call_answers;
    answer_context c;
    c.leg = find_leg_by_id(event.call_id);
    if (c.leg == 0 || legs.get(c.leg, column::state) == state_terminated)
        return;
    c.call = legs.get(c.leg, column::ref).to_int();
    if (c.call == 0)
        return;
    c.primary = call_primary_leg(c.call);
    if (c.leg == c.primary) {
        if (log_enabled(1, 1))
            log_message(1, 1, "Received response for primary call", str::null);
        return;
    }
    c.type = cobjs.get(c.call, column::type);
    if (c.primary != 0 && legs.has_row(c.primary))
        c.primary_id = legs.get(c.primary, column::id);
    if (event.code >= 180 && event.code <= 199)
        on_ringing(c, event);
    else if (event.code >= 200 && event.code <= 299)
        on_answer(c, event);
    else if (event.code >= 300)
        on_failure(c, event);
}
