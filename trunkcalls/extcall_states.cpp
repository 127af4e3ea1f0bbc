// trunkcalls/extcall_states.cpp -- the external-call script's columns, its
// states and their prompts (see extcall.h).
#include "trunkcalls/extcall.h"

#include "accounts/account_fields.h"
#include "calls/call_ending.h"
#include "calls/call_segments.h"
#include "calls/calls.h"
#include "calls/command_builders.h"
#include "calls/dialled_strings.h"
#include "calls/ivr_hooks.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/log.h"
#include "sip/name_addr.h"
#include "trunkcalls/extcall_words.h"

// Holds the state side of the script: the words, the prompt list that belongs to a state, and the
// commands that play it. set_state stores the word, moves the call segment, and then either
// bridges the caller to the far end's sound or fetches a prompt list. play_prompt takes one file
// off that list per call, and on_eof calls it again for the next. The constructor splits the
// stored destinations into the current one and the rest, and the destructor joins them again.
const str extcall_noise = "noise";
const str extcall_ringing1 = "ringing1";
const str extcall_ringing2 = "ringing2";
const str extcall_notallowed = "notallowed";
const str extcall_enter_extension = "enter_extension";
const str extcall_enter_pin = "enter_pin";
const str extcall_wrong_pin = "wrong_pin";
const str extcall_numw = "numw";
const str extcall_num = "num";
const str extcall_disconnected = "disconnected";
const str extcall_empty = "empty";
const str extcall_connected = "connected";
const str extcall_busy = "busy";
const str extcall_error = "error";
const str extcall_cb1 = "cb1";
const str extcall_cb2 = "cb2";
const str extcall_ap = "ap";
const str extcall_wap = "wap";
const str extcall_ac = "ac";
const str extcall_wac = "wac";
const str extcall_wait = "wait";

const str extcall_timer_hang_up = "hang-up";
const str extcall_timer_send_input = "send-input";
// The timer started for a trunk leg in outbound_call.cpp uses the same text; the two must agree,
// or on_ringing and on_connected could not cancel it.
const str extcall_timer_request_timeout = "request-timeout";

const str extcall_reason_session_progress = "Session Progress";
const str extcall_reason_busy_here = "Busy Here";

namespace {

const str reason_ok = "Ok";
// 30 seconds in the busy or error state, after which the hang-up timer ends the call unless a key
// from an entitled caller cancels it.
const str hang_up_after_failure_ms = "30000";

// The prompt lists of the states that always play the same.
struct state_prompt {
    // Points at the constant above, which lives as long as the table does.
    const str* state;
    // Items separated by blanks, played from left to right by play_prompt.
    const char* prompt;
};
const state_prompt fixed_prompts[] = {
    {&extcall_noise, "$m/noise.wav"},
    {&extcall_ringing1, "$t/ringback.wav"},
    {&extcall_notallowed, "$a/ex_permission.wav $a/ex_not_allowed.wav space20"},
    {&extcall_enter_extension, "$a/ex_enter_extension_number.wav space20"},
    {&extcall_enter_pin, "$a/ex_enter_access_code.wav space20"},
    {&extcall_wrong_pin, "$a/ex_wrong_pin_try_again.wav space20"},
    {&extcall_num, "$a/ex_enter_number.wav space20"},
    {&extcall_disconnected, "$a/ex_disconnected.wav space50 $a/busy.wav"},
    {&extcall_empty, "$a/ex_empty.wav space20"},
    {&extcall_busy, "$a/busy.wav space10"},
    {&extcall_error, "$a/ex_wrong_id.wav space20"},
    {&extcall_cb2, "$a/mb_enter_callback_number.wav $a/code_pound_confirm.wav"},
    {&extcall_ap, "$a/ex_enter_access_code.wav space20"},
    {&extcall_wap, "$a/ex_wrong_pin_try_again.wav space20"},
    {&extcall_wac, "$a/ex_wrong_id.wav space20"},
    {&extcall_wait, "$a/pb_hold.wav"},
};

// In these states the call is in its ringing segment, and a prompt loops until the state changes.
bool is_ring_state(const str& word)
{
    return word == extcall_noise || word == extcall_ringing1 || word == extcall_ringing2;
}

// The user part of the From is a number the caller can be called back on.
bool is_dial_string(const str& text)
{
    if (text.empty())
        return false;
    for (int i = 0; i < text.length(); i++) {
        int c = text.at(i);
        if (!((c >= '0' && c <= '9') || c == '*' || c == '#' || c == '+' || c == '-' || c == '.'))
            return false;
    }
    return true;
}

str press_prompt(const str& key)
{
    // Without the hook the result is empty, and add_items then leaves it out of the list.
    return ivr_calls.say_press_keys ? ivr_calls.say_press_keys(key, str()) : str();
}

// Items joined by single blanks, empty items left out.
void add_items(str& list, const str& items)
{
    if (items.empty())
        return;
    if (!list.empty())
        list.append(' ');
    list.append(items);
}

}  // namespace

// Leg 0 means the leg stored in the call object. values[2] holds the destinations separated by
// blanks: from "100 101 102" the destination becomes 100 and further becomes "101 102".
extcall::extcall(int call_object_id, int leg) : call_script(call_object_id)
{
    leg_id = leg != 0 ? leg : call_script::leg.to_int();
    call_id = legs.get(leg_id, column::id);
    account_id = account.to_int();
    domain_id = cobjs.get(call_object, column::domain).to_int();
    int blank = values[2].find(" ");
    destination = blank < 0 ? values[2] : values[2].left(blank);
    further = blank < 0 ? str() : values[2].substr(blank + 1).trim(' ');
}

// After a hand-over the value is left alone; write_before_hand_over has to store it beforehand.
extcall::~extcall()
{
    if (!handed_over)
        values[2] = destinations_text();
}

str extcall::destinations_text() const
{
    return further.empty() ? destination : str::format("%s %s", format_arg(destination), format_arg(further));
}

// The joined destinations must be in values before write_back, which would otherwise save the old
// text.
void extcall::write_before_hand_over()
{
    values[2] = destinations_text();
    write_back();
}

bool extcall::is_connected() const
{
    return state == extcall_connected;
}

// Tells whether the caller has been answered, not whether the far end has: during a card dialogue
// this can be true while is_connected is still false.
bool extcall::is_answered() const
{
    return is_connected_state(cobjs.get(call_object, column::state));
}

void extcall::hangup_busy()
{
    hangup_call(call_object, 486, extcall_reason_busy_here);
}

// The full way to enter a state, with segment, timer and prompt. Code that wants the state without
// its prompt assigns the field directly.
void extcall::set_state(const str& word)
{
    state = word;
    if (word == extcall_connected)
        set_call_segment(call_object, segment_talking);
    else if (is_ring_state(word))
        set_call_segment(call_object, segment_ringing);
    else
        set_call_segment(call_object, segment_waiting);
    // Gives a caller who may dial again time to do so, and makes sure that the call ends if
    // nothing more happens.
    if (word == extcall_busy || word == extcall_error)
        sns_set_dialog_timeout(call_id, hang_up_after_failure_ms, extcall_timer_hang_up, str());
    if (word == extcall_ringing2) {
        // The far end's early media reaches the caller through the bridge;
        // the leg that sent it is the one whose response is handled.
        str other_id = responding_leg;
        // No response was noted, so the call's other leg is taken.
        if (other_id.empty())
            other_id = legs.get(call_other_leg(call_object, leg_id), column::id);
        sns_set_dialog_state(leg_id, call_id, str(), false, false, false, str(), !legs.get(leg_id, column::ext).empty(),
                             183, extcall_reason_session_progress, str(), false);
        sns_connect_calls(other_id, call_id);
        // Returns without a prompt, since the caller now hears the far end.
        return;
    }
    prompt = get_prompt();
    // An empty list, as in the connected state, sends no command and leaves the sound as it is.
    if (!prompt.empty())
        play_prompt();
}

str extcall::get_prompt()
{
    for (const state_prompt& p : fixed_prompts)
        if (state == *p.state)
            return p.prompt;
    if (state == extcall_numw)
        return "$a/ex_enter_number.wav space20";
    if (state == extcall_ac) {
        str list = "$a/ex_enter_customer_id.wav";
        // With a fixed length the last digit ends the entry, so the hint to confirm with the pound
        // key is left out.
        if (!domains.get(domain_id, column::cmcmode).is_number())
            list.append(" $a/code_pound_confirm.wav");
        list.append(" space20");
        return list;
    }
    if (state == extcall_cb1) {
        str list;
        str user = name_addr(cobjs.get(call_object, column::from)).uri().user();
        // Calling back on the caller's own number is offered only when the From holds something
        // that can be dialled; a name such as "anonymous" leaves just the second choice.
        if (is_dial_string(user)) {
            add_items(list, "$a/mb_use_caller_id.wav");
            add_items(list, ivr_calls.say_digits ? ivr_calls.say_digits(user) : str());
            add_items(list, press_prompt("1"));
        }
        add_items(list, "$a/mb_use_other_caller_id.wav");
        add_items(list, press_prompt("2"));
        add_items(list, "space20");
        return list;
    }
    // The sound comes from the far end here. This test keeps both states out of the log message
    // for unknown words below.
    if (state == extcall_ringing2 || state == extcall_connected)
        return str();
    if (log_enabled(3, 0))
        log_message(3, 0, str::format("Extcall: Illegal state %s", format_arg(state)), str::null);
    return str();
}

// Starts the first item and keeps the rest: from "a.wav space20" it plays a.wav and leaves space20
// for the next call. False means that the list was empty and nothing was sent.
bool extcall::play_prompt()
{
    str list = prompt.trim(' ');
    if (list.empty())
        return false;
    int blank = list.find(" ");
    str file = blank < 0 ? list : list.left(blank);
    prompt = blank < 0 ? str() : list.substr(blank + 1).trim(' ');
    bool answered = is_answered();
    bool loop = is_ring_state(state);
    bool cache = state == extcall_noise || state == extcall_ringing1;
    // Before the answer the prompt goes out as early media with 183, afterwards with 200.
    sns_set_dialog_state(leg_id, call_id, file, loop, !loop, cache, str(), true, answered ? 200 : 183,
                         answered ? reason_ok : extcall_reason_session_progress, str(), false);
    return true;
}

// The same command as in play_prompt, but with an empty file name. The code again follows the
// answered state, so stopping a prompt does not answer the call.
void extcall::stop_prompt()
{
    bool answered = is_answered();
    sns_set_dialog_state(leg_id, call_id, str(), false, false, false, str(), true, answered ? 200 : 183,
                         answered ? reason_ok : extcall_reason_session_progress, str(), false);
}
