// starcodes/starcode_script.cpp -- the star-code call script: the object,
// the answer, the prompts of each state and the end of the call (see the
// header). The keys are in starcodes/starcode_keys.cpp, the matcher in
// starcodes/starcode_matcher.cpp.
#include "starcodes/starcode_script.h"
#include "starcodes/starcode_call_handling.h"

#include "accounts/account_fields.h"
#include "calls/call_ending.h"
#include "calls/call_script_types.h"
#include "calls/call_segments.h"
#include "calls/command_builders.h"
#include "calls/mailbox_script_hooks.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "ivr/announcements.h"
#include "registrar/call_type_publishing.h"
#include "runtime/protocol_words.h"

// Runs a star-code call as a small state machine: a state word selects a list of prompts, and the
// end of that list selects the next step. on_route() gets the first word from run_code() and
// either passes the call to the mailbox or starts the prompts. From then on on_eof() works through
// the list and then repeats the state, moves to another one or hangs up, while keys come in
// through on_dtmf(). The entries at the end build a new object for each event, so progress between
// events is carried by the script's columns.
static const str starcode_noise = "$m/noise.wav";
static const str starcode_unavailable = "$a/code_unavailable.wav";

starcode::starcode(int call_object_id)
    : call_script(call_object_id), leg_row(leg.to_int()), acting_account(account.to_int()), domain_id(0),
      handed_over(false)
{
    leg_name = legs.get(leg_row, column::id);
    // Looked up once, from the account that dialled. The wake-up code may later move
    // acting_account to another extension, but it searches inside this domain, so the value still
    // fits.
    domain_id = get_account_domain(acting_account);
}

str starcode_domain_code(const starcode& script, const char* column)
{
    return domains.get(script.domain_id, column);
}

void starcode::hand_over()
{
    // Callers start the next script only after this returns. Written later, these columns would
    // land on top of what the new script has stored.
    write_back();
    handed_over = true;
}

void starcode::on_route(const str& dialled, bool pin_verified)
{
    hangup_other_legs(call_object, leg_row);
    set_call_state(call_object, "connected");
    str word = run_code(dialled, pin_verified);
    // A code that handed the call on leaves the columns to the new script.
    if (handed_over)
        return;
    state = word;
    if (state == "mailbox" || state == "mailbox_rec") {
        set_call_type(call_object, acting_account, c_type_mailbox);
        // The greeting recording (mailbox_rec) is not noted as a diversion, since the caller is
        // not being sent to a mailbox to leave a message.
        if (state == "mailbox")
            note_call_diversion(call_object, acting_account, "unconditional");
        hand_over();
        // hand_over() stops the writing but leaves the members as they are, so `state` can still
        // choose the target here.
        if (state == "mailbox")
            mailbox_route(call_object, false);
        else
            mailbox_record_greeting(call_object);
        return;
    }
    prompt = prompt_list();
    play_next_prompt();
}

bool starcode::on_hold(bool)
{
    return true;
}

bool starcode::play_next_prompt()
{
    str queue = prompt.trim(str::lws);
    if (queue.empty())
        return false;
    // For "ie" the first call sends the .wav name and leaves "space50" in `prompt`, the second
    // sends "space50", and the third finds an empty queue and returns false, which lets on_eof()
    // choose the next state.
    str first = queue.field(0, ' ');
    prompt = queue.fields_from(1, ' ').trim(str::lws);
    // The noise must loop: states such as "cfae1" have nothing else to play, and on_eof() has no
    // rule for them, so a noise that ran out would end the call.
    bool loop = first == starcode_noise;
    sns_set_dialog_state(leg_row, leg_name, first, loop, !loop, false, str(), true, 200, c_ok, str(), false);
    return true;
}

void starcode::stop_prompt()
{
    // An empty file name replaces the current prompt. The rest of the queue stays in `prompt`.
    sns_set_dialog_state(leg_row, leg_name, str(), false, false, false, str(), true, 200, c_ok, str(), false);
}

void starcode::end_call()
{
    hangup_call(call_object, 486, "Busy Here");
}

void starcode::enter_state(const str& word)
{
    set_call_segment(call_object, word == "prerec" || word == "deleted" ? segment_waiting : segment_talking);
    str old = state;
    state = word;
    // `state` is already "record" when the recording starts. The return skips the prompt step, as
    // this state has an empty list.
    if (word == "record")
        return starcode_recording_start(*this);
    // Reached only when the new word is something else, so a recording is switched off before the
    // first prompt of the next state is sent.
    if (old == "record")
        sns_set_recording(leg_name, "prompt", str(), false, false);
    prompt = prompt_list();
    if (!prompt.empty())
        play_next_prompt();
}

// Joins two prompt lists with one blank.
static str starcode_join(const str& first, const str& second)
{
    // An empty part adds no blank, so the result stays a clean list for play_next_prompt(), which
    // splits at blanks.
    if (first.empty())
        return second;
    if (second.empty())
        return first;
    return first + str(" ") + second;
}

// The account's `credit`: a whole number said as a number; with a point,
// the whole part, the point and the fraction as a number.
static str starcode_credit_prompts(int account_id)
{
    str credit = users.get(account_id, column::credit).trim(str::lws);
    int point = credit.find(str("."));
    if (point < 0)
        return say_number(credit.to_int());
    str whole = say_number(credit.left(point).to_int());
    return starcode_join(starcode_join(whole, say_digits(".")), say_number(credit.substr(point + 1).to_int()));
}

// The confirmations named by their result word.
static bool starcode_plain_confirmation(const str& word)
{
    // Each word is also part of a file name: prompt_list() turns "dnde" into "$a/code_dnde.wav". A
    // new word here needs a prompt file named to match.
    static const char* const words[] = {"trace", "bcidd", "bcide", "cfad", "cfbd",  "cfnd", "dndd", "dnde",
                                        "agent_logout", "agent_login", "clrvm", "banoe", "banod", "vme", "vmd"};
    for (const char* w : words)
        if (word == w)
            return true;
    return false;
}

// One state word and its blank-separated prompts. An empty list marks a known state that plays
// nothing, which differs from a word without a row: that one falls through to the unavailable
// prompt.
struct starcode_prompt_row {
    const char* word;
    const char* prompts;
};

// The states whose prompts are a fixed list.
static const starcode_prompt_row starcode_fixed_prompts[] = {
    {"cfr1", "$a/ex_enter_extension_number.wav space50"},
    {"ie", "$a/aa_enter_extension_number.wav space50"},
    {"pe", "$a/aa_enter_extension_number.wav space50"},
    {"re", "$a/aa_enter_extension_number.wav space50"},
    {"cfr2", "$a/ex_enter_access_code.wav space50"},
    {"cfr3", "$a/bi_active.wav"},
    {"cfr4", "$a/bi_inactive.wav"},
    {"cfr5", "$a/code_unavailable.wav"},
    {"cfr6", "$a/ex_wrong_pin_try_again.wav space20"},
    {"cfae", "$a/code_cfae.wav $a/code_cf1.wav space10 $a/mb_to_delete.wav $a/bi_press_star.wav"},
    {"cfbe", "$a/code_cfbe.wav $a/code_cf1.wav space10 $a/mb_to_delete.wav $a/bi_press_star.wav"},
    {"cfne", "$a/code_cfne.wav $a/code_cf1.wav space10 $a/mb_to_delete.wav $a/bi_press_star.wav"},
    {"cfaa", "$a/aa_welcome_auto.wav $a/code_cfae.wav $a/code_cf1.wav space10 $a/mb_to_delete.wav "
             "$a/bi_press_star.wav"},
    {"cfae1", "$m/noise.wav"},
    {"cfbe1", "$m/noise.wav"},
    {"cfne1", "$m/noise.wav"},
    {"cfaa1", "$m/noise.wav"},
    {"park_failed", "$a/code_park_failed.wav"},
    {"retrieve_failed", "$a/code_pickup_failed.wav"},
    {"not_exist", "$a/aa_not_existing.wav"},
    {"not_allowed", "$a/ex_permission.wav"},
    {"cleanup", "$a/code_pound_confirm.wav space20"},
    {"prerec", "$a/code_record_start.wav $a/mb_to_delete.wav $a/bi_press_star.wav $m/mb_beep.wav"},
    {"record", ""},
    {"tap", ""},
    {"deleted", "$a/mb_message_deleted.wav"},
    {"trans", "$a/code_transfered.wav"},
    {"wkw", "$a/wk_welcome.wav $a/wk_enter_time.wav $a/wk_enter_cancel.wav $a/bi_press_star.wav space50"},
    {"wko", "$a/wk_off.wav"},
    {"pin", "$a/ex_enter_access_code.wav space20"},
    {"wrongpin", "$a/mb_wrong_pin.wav space10"},
};

str starcode::prompt_list() const
{
    if (starcode_plain_confirmation(state))
        return str("$a/code_") + state + str(".wav");
    for (const starcode_prompt_row& row : starcode_fixed_prompts)
        if (state == row.word)
            return row.prompts;
    if (state == "cfae2")
        return starcode_join("$a/code_cf2.wav", say_digits(digits()));
    if (state == "cfbe2")
        return starcode_join("$a/code_cf3.wav", say_digits(digits()));
    if (state == "cfne2")
        return starcode_join("$a/code_cf4.wav", say_digits(digits()));
    if (state == "park")
        return starcode_join("$a/code_park.wav", say_digits(digits()));
    if (state == "white")
        return starcode_join(say_phone_number(digits()), "$a/code_whitelist.wav");
    if (state == "black")
        return starcode_join(say_phone_number(digits()), "$a/code_blacklist.wav");
    // By now `i1` holds the time as set_wakeup_time() returned it, such as "6:45", not the bare
    // keys "645".
    if (state == "wkc")
        return starcode_join("$a/wk_on.wav", say_time(digits(), cobjs.get(call_object, column::lang)));
    if (state == "credit")
        return starcode_join("$a/ex_your_credit.wav", starcode_credit_prompts(acting_account));
    // Also the answer for result words that have no entry above, such as "unavail" from the
    // wake-up code.
    return starcode_unavailable;
}

void starcode::on_eof()
{
    // The state is left alone until its last prompt has ended.
    if (play_next_prompt())
        return;
    static const char* const repeated[] = {"cfr1", "cfr2", "wkw", "pin", "ie", "pe", "cleanup", "re"};
    // These states wait for keys, so their prompts start again each time they run out.
    // enter_state() does not touch `i1`, so digits typed so far survive the repeat.
    for (const char* word : repeated)
        if (state == word)
            return enter_state(state);
    if (state == "cfr6")
        return enter_state("cfr2");
    // The announcement is over: "cfae" becomes "cfae1", whose looping noise holds the line.
    if (state == "cfae" || state == "cfbe" || state == "cfne" || state == "cfaa")
        return enter_state(state + str("1"));
    if (state == "prerec")
        return enter_state("record");
    if (state == "wrongpin")
        return enter_state("pin");
    // What remains are final messages. "wko", for example, plays its one file and the call is then
    // hung up.
    end_call();
}

starcode_script_hooks starcode_script_entries()
{
    // Hooks not assigned below keep their empty value.
    starcode_script_hooks script = {};
    script.on_route = [](int call_object, const str& dialled, bool pin_verified) {
        starcode(call_object).on_route(dialled, pin_verified);
    };
    script.on_dtmf = [](int call_object, const str& key) { starcode(call_object).on_dtmf(key); };
    script.on_hold = [](int call_object, bool primary) { return starcode(call_object).on_hold(primary); };
    script.on_eof = [](int call_object) { starcode(call_object).on_eof(); };
    return script;
}
