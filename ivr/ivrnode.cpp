// ivr/ivrnode.cpp -- the IVR-node script: its object, the entry of a call,
// the announcement, the input and its timer (see the header). Handing a
// result on is in ivr/ivrnode_submission.cpp.
#include "ivr/ivrnode.h"

#include "calls/call_ending.h"
#include "calls/call_segments.h"
#include "calls/command_builders.h"
#include "calls/script_entries.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "ivr/ivrnode_texts.h"
#include "runtime/log.h"
#include "runtime/protocol_words.h"
#include "runtime/regex.h"
#include "sip/name_addr.h"

// Takes a call through one node. on_route first tries patterns on the From and To users; without a
// match it starts the prompts and the input timer. Keys, the end of the prompts and the timer then
// all arrive in on_dtmf, which adds them to one input string and tries the patterns again. A match
// goes to submit_input, which may give the call away, so callers return right after it.
static const str ivrnode_announcement = "announcement";
static const str ivrnode_timer_word = "ivrto";
static const str ivrnode_end_marker = "E";
static const str ivrnode_timer_marker = "T";
static const str ivrnode_idle = "idle";
static const str ivrnode_connected = "connected";

ivrnode::ivrnode(int call_object_id, int leg_id) : call_script(call_object_id), leg(leg_id), node_id(0), account_row(0)
{
    if (!cobjs.has_row(call)) {
        hand_over();
        return;
    }
    // The member leg hides the base class's leg, the call object's column, so that one has to be
    // named with its class.
    if (leg == 0)
        leg = call_script::leg.to_int();
    call_id = legs.get(leg, column::id);
    // Two different numbers: node_id is the account, while account_row, the id cell of its users
    // row, is the row that node_cell reads in ivrnodes.
    node_id = account.to_int();
    account_row = users.get(node_id, column::id).to_int();
}

str ivrnode::node_cell(const char* column) const
{
    return ivrnodes.get(account_row, column);
}

bool ivrnode::initial_match(const str& text, const str& patterns)
{
    for (int i = 0;; i++) {
        str pattern = patterns.field(i, ' ');
        if (pattern.empty())
            return false;
        // An empty result counts as no match, so a pattern that replaces the whole text with
        // nothing can never win.
        str result = regex_replace(text, pattern);
        if (result.empty())
            continue;
        if (log_enabled(3, 7))
            log_message(3, 7, str::format("IVR Node: Go to %s because of initial match", result), str::null);
        // ask is false, so the result is routed directly even when the node has a soap_uri.
        submit_input(result, false);
        return true;
    }
}

void ivrnode::on_route()
{
    if (call == 0)
        return;
    // The leg's timers go with the other legs (hangup_other_legs clears them).
    hangup_other_legs(call, leg);
    set_call_state(call, ivrnode_idle);
    // Input left in the call object's column would otherwise be put before the first key.
    input = str();
    str from_patterns = node_cell(column::match_from);
    if (!from_patterns.empty() &&
        initial_match(name_addr(cobjs.get(call, column::from)).uri().user(), from_patterns))
        return;
    str to_patterns = node_cell(column::match_to);
    if (!to_patterns.empty() && initial_match(name_addr(cobjs.get(call, column::to)).uri().user(), to_patterns))
        return;
    set_call_segment(call, segment_talking);
    set_call_state(call, ivrnode_connected);
    state = ivrnode_announcement;
    prompts = node_cell(column::wavfile);
    play_next_prompt();
    start_input_timer();
}

bool ivrnode::play_next_prompt()
{
    // The list shrinks with each prompt: "a.wav b.wav" plays a.wav and keeps "b.wav" for the next
    // on_eof. False means nothing was left to start.
    str file = prompts.field(0, ' ');
    if (file.empty()) {
        prompts = str();
        return false;
    }
    prompts = prompts.fields_from(1, ' ').trim(str::lws);
    sns_set_dialog_state(leg, call_id, file, false, true, false, str(), true, 200, c_ok, str(), false);
    return true;
}

void ivrnode::stop_announcement()
{
    sns_set_dialog_state(leg, call_id, str(), false, false, false, str(), true, 200, c_ok, str(), false);
}

void ivrnode::on_eof()
{
    if (call == 0 || play_next_prompt())
        return;
    // The list is restarted before the marker is fed, because a match on the marker can give the
    // call to another script.
    prompts = node_cell(column::wavfile);
    play_next_prompt();
    on_dtmf(ivrnode_end_marker);
}

void ivrnode::start_input_timer()
{
    str timeout = node_cell(column::timeout);
    if (timeout.empty())
        return;
    sns_set_dialog_timeout(call_id, ivrnode_timer_expires(timeout), ivrnode_timer_word, ivrnode_timer_marker);
}

void ivrnode::on_timeout(const str& first, const str& second)
{
    if (first == ivrnode_timer_word)
        on_dtmf(second);
}

void ivrnode::on_dtmf(const str& text)
{
    if (call == 0)
        return;
    if (text.length() != 1) {
        if (log_enabled(3, 0))
            log_message(3, 0, str::format("Received unknown DTMF %s", text), str::null);
        return;
    }
    // Must be tested before the text is added, as an empty input is what marks the first one.
    if (input.empty() && node_cell(column::mute) != str::f)
        stop_announcement();
    // Markers are added like keys, so patterns can tell them apart: keys 1 and 2 give "12", and a
    // timeout after them gives "12T".
    input += text;
    str patterns = node_cell(column::match);
    for (int i = 0;; i++) {
        str pattern = patterns.field(i, ' ');
        if (pattern.empty())
            break;
        str result = regex_replace(input, pattern);
        if (result.empty())
            continue;
        // A result of c_minus is a match that submits empty input, unlike an empty result, which
        // moves on to the next pattern.
        submit_input(result == c_minus ? str() : result, true);
        return;
    }
    // Only a key that matched nothing restarts the timer. A timeout does not start another one,
    // and the end of the prompts leaves a running timer as it is.
    if (text != ivrnode_end_marker && text != ivrnode_timer_marker)
        start_input_timer();
}

ivrnode_script_hooks ivrnode_script_entries()
{
    ivrnode_script_hooks table = {};
    fill_script_events<ivrnode>(table);
    return table;
}
