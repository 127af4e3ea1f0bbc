// starcodes/starcode_matcher.cpp -- the matcher of the star codes: the
// dialled text against the domain's code columns in a fixed order, the
// feature performed and its result word (see starcode_script.h). Each step
// is one function; the first that gives a word decides, a text that no step
// takes gives "unavail". Nothing is logged for an unmatched text.
#include "accounts/account_fields.h"
#include "accounts/account_lookup.h"
#include "accounts/caller_identity.h"
#include "accounts/email_notice_hooks.h"
#include "accounts/extension_fields.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "distribution/acd_agents.h"
#include "ivr/camp_on.h"
#include "registrar/message_waiting.h"
#include "runtime/log.h"
#include "starcodes/starcode_call_handling.h"
#include "starcodes/starcode_script.h"

namespace starcode_matcher_steps {

// Refusal word shared by the steps and by run_code. As it is not empty, a step that returns it
// ends the matching, while an empty word passes the text on to the next step.
const str unavail = "unavail";

// A step: the result word, or empty to let the next step try.
typedef str (*match_step)(starcode& script, const str& text, bool pin_verified);

// An unset code column matches nothing, so a domain switches a feature off by leaving its code
// empty.
bool is_exact(const str& text, const str& code)
{
    return !code.empty() && text == code;
}

bool is_prefix(const str& text, const str& code)
{
    // The empty test is essential: left(0) of any text is empty and would equal an empty code, so
    // an unset column would claim every dialled text. With code "*71", the text "*71200" matches
    // because its first three characters are "*71".
    return !code.empty() && text.left(code.length()) == code;
}

bool exact_code(const starcode& script, const str& text, const char* column)
{
    return is_exact(text, starcode_domain_code(script, column));
}

// Also true when the text is exactly the code, so a step using it must expect an empty argument.
bool prefix_code(const starcode& script, const str& text, const char* column)
{
    return is_prefix(text, starcode_domain_code(script, column));
}

// The text after a code column that the text begins with.
str argument_after(const starcode& script, const str& text, const char* column)
{
    // Cuts by length alone and does not test the beginning, so callers check prefix_code on the
    // same column first. With code "*72", "*72100" gives "100" and "*72" gives an empty text.
    return text.substr(starcode_domain_code(script, column).length());
}

// An exact code that sets one extension column and sends the status email.
str set_on_code(starcode& script, const str& text, const char* code, const char* feature, const str& value,
                const char* result)
{
    // The empty word means "not this code" and leaves the text to the later steps. Past this point
    // the result word is returned unconditionally.
    if (!exact_code(script, text, code))
        return str();
    set_feature_and_notify(script.acting_account, feature, value);
    return result;
}

// Runs first so that the later steps can count on a text of at least one character.
str step_empty(starcode&, const str& text, bool)
{
    return text.empty() ? unavail : str();
}

str step_trace(starcode& script, const str& text, bool)
{
    if (!exact_code(script, text, column::code_trace))
        return str();
    // Once the code matches, a failure is final: the caller hears the refusal and no later step
    // sees the text.
    return email_last_cdr(script.acting_account) ? str("trace") : unavail;
}

str step_white(starcode& script, const str& text, bool)
{
    if (!exact_code(script, text, column::code_white))
        return str();
    // When no usable last caller is found the word is empty, not the refusal, so the remaining
    // steps still get the text; it ends as "unavail" if none takes it. On success the caller's
    // number is left in script.digits().
    return add_last_caller_to_list(script, script.acting_account, "white") ? str("white") : str();
}

str step_black(starcode& script, const str& text, bool)
{
    if (!exact_code(script, text, column::code_black))
        return str();
    return add_last_caller_to_list(script, script.acting_account, "black") ? str("black") : str();
}

// Setting and clearing use separate codes with no toggle: if both columns held the same code, this
// step would take it first and the clearing step would not be reached.
str step_block_cid_on(starcode& script, const str& text, bool)
{
    return set_on_code(script, text, column::code_bcide, column::block_cid, str::t, "bcide");
}

str step_block_cid_off(starcode& script, const str& text, bool)
{
    return set_on_code(script, text, column::code_bcidd, column::block_cid, str::f, "bcidd");
}

// Hot desking: its dialogue (extension, then that extension's PIN) comes
// with the hot-desking keys; until then the code is unavailable.
str step_hot_desk(starcode& script, const str& text, bool)
{
    // The word "cfr1" is the state in which starcode_hot_desk_key collects the extension; the PIN
    // follows in "cfr2".
    return exact_code(script, text, column::code_cfr) ? starcode_hot_desk_code(script) : str();
}

// Must stay ahead of step_forward_all_on, which matches by prefix. With "*7" to switch on and
// "*73" to switch off, the other order would read "*73" as a forwarding to number "3". The busy
// and no-answer pairs depend on the same order.
str step_forward_all_off(starcode& script, const str& text, bool)
{
    return set_on_code(script, text, column::code_cfad, column::cfa, str(), "cfad");
}

str step_forward_busy_off(starcode& script, const str& text, bool)
{
    return set_on_code(script, text, column::code_cfbd, column::cfb, str(), "cfbd");
}

str step_forward_no_answer_off(starcode& script, const str& text, bool)
{
    return set_on_code(script, text, column::code_cfnd, column::cfn, str(), "cfnd");
}

// Both columns holding the same code toggle on the current `dnd`.
str step_do_not_disturb(starcode& script, const str& text, bool)
{
    // Both columns are read before either is acted on, since only a match on both means a toggle.
    // With one match the value is set whatever it was before.
    bool off = exact_code(script, text, column::code_dndd);
    bool on = exact_code(script, text, column::code_dnde);
    if (off && on) {
        // With `dnd` at str::t this gives off true and on false; any other value, an empty one
        // included, counts as inactive and switches it on.
        bool active = get_extension_field(script.acting_account, column::dnd) == str::t;
        off = active;
        on = !active;
    }
    if (off) {
        set_feature_and_notify(script.acting_account, column::dnd, str::f);
        // Automatic callbacks start only after `dnd` has been written as off, and only when no
        // legs are counted for the account.
        if (count_account_legs(script.acting_account) == 0)
            run_auto_callbacks(script.acting_account);
        return "dndd";
    }
    if (on) {
        set_feature_and_notify(script.acting_account, column::dnd, str::t);
        return "dnde";
    }
    return str();
}

// Both columns holding the same code toggle on whether the agent is in any
// queue of the domain.
str step_agent_all_queues(starcode& script, const str& text, bool)
{
    // Exact matches only: a code followed by a queue name falls through to step_agent_one_queue.
    bool in = exact_code(script, text, column::code_agent_login);
    bool out = exact_code(script, text, column::code_agent_logout);
    if (in && out) {
        // A member of at least one queue is logged out of all of them; only an agent in none is
        // logged in.
        out = is_acd_agent(script.acting_account);
        in = !out;
    }
    if (!in && !out)
        return str();
    bool done = in ? acd_agent_login_all(script.acting_account) : acd_agent_logout_all(script.acting_account);
    // Returning the refusal here, not an empty word, keeps the bare code from reaching the next
    // step, where it would match again as a prefix with no queue name.
    if (!done)
        return unavail;
    // Sent only after the queue change succeeded, so subscribers are not told of a login or logout
    // that was refused.
    notify_extension_status(script.acting_account);
    if (log_enabled(3, 5))
        log_message(3, 5,
                    str::format(in ? "Agent %s logged in" : "Agent %s logged out",
                                get_account_address(script.acting_account)),
                    str::null);
    return in ? str("agent_login") : str("agent_logout");
}

str step_agent_one_queue(starcode& script, const str& text, bool)
{
    // The step before has already answered a text equal to either code, so a match here has at
    // least one character after the code.
    bool in = prefix_code(script, text, column::code_agent_login);
    bool out = prefix_code(script, text, column::code_agent_logout);
    if (!in && !out)
        return str();
    // When both columns hold the same code, either branch cuts the same name; the login column is
    // used.
    str queue_name = in ? argument_after(script, text, column::code_agent_login)
                        : argument_after(script, text, column::code_agent_logout);
    int queue = find_account(script.domain_id, queue_name, false);
    // An unknown queue is no refusal: another feature's code may begin with the same characters,
    // so later steps may still take the text.
    if (queue == 0)
        return str();
    // The toggle looks at this queue alone. An agent listed in it is logged out even if also in
    // others, and one not listed is logged in.
    if (in && out) {
        out = acd_lists_agent(script.acting_account, queue);
        in = !out;
    }
    str agent = get_account_name(script.acting_account);
    if (out) {
        if (log_enabled(3, 5))
            log_message(3, 5, str::format("Agent %s trying to log out of %s", agent, queue_name), str::null);
        // The queue is known by now, so a failure is final and gives the refusal, unlike the
        // unknown name above.
        if (!acd_agent_logout(script.acting_account, queue))
            return unavail;
        notify_extension_status(script.acting_account);
        return "agent_logout";
    }
    if (log_enabled(3, 5))
        log_message(3, 5, str::format("Agent %s trying to log in to %s", agent, queue_name), str::null);
    if (!acd_agent_login(script.acting_account, queue))
        return unavail;
    notify_extension_status(script.acting_account);
    return "agent_login";
}

// A number after the intercom code reaches the script only when the
// routing's own intercom handling refused it.
str step_intercom(starcode& script, const str& text, bool)
{
    // In state "ie" the extension is collected key by key, and starcode::intercom_digits places
    // the call once the keys name one.
    if (exact_code(script, text, column::code_intercom))
        return "ie";
    return prefix_code(script, text, column::code_intercom) ? str("not_allowed") : str();
}

str step_clear_message_waiting(starcode& script, const str& text, bool)
{
    if (!exact_code(script, text, column::code_clrvm))
        return str();
    // The column is emptied before send_mwi is called, so the notice follows the change. No
    // extension status notice is sent from here, as set_feature_and_notify is not used.
    set_extension_field(script.acting_account, column::vm_indicator, str());
    send_mwi(script.acting_account, 0);
    return "clrvm";
}

str step_own_mailbox(starcode& script, const str& text, bool)
{
    return exact_code(script, text, column::code_govm) ? str("mailbox") : str();
}

// The recording codes (greetings, announcements; with the mailbox PIN
// first) come with the call-handling codes; no later step is tried.
str step_recording(starcode& script, const str& text, bool pin_verified)
{
    // The whole text goes along with the argument because starcode_recording_code keeps it in
    // pending() when it asks for the PIN. This is the one step that reads pin_verified; a run with
    // it true skips that question.
    return prefix_code(script, text, column::code_rec)
               ? starcode_recording_code(script, text, argument_after(script, text, column::code_rec), pin_verified)
               : str();
}

str step_block_anonymous_on(starcode& script, const str& text, bool)
{
    return set_on_code(script, text, column::code_banoe, column::anonymous, str::t, "banoe");
}

str step_block_anonymous_off(starcode& script, const str& text, bool)
{
    return set_on_code(script, text, column::code_banod, column::anonymous, str::f, "banod");
}

// Voicemail by email: no status email for these two.
str step_voicemail_email_on(starcode& script, const str& text, bool)
{
    if (!exact_code(script, text, column::code_vme))
        return str();
    // Checked before either column is written, so a refusal leaves the voicemail settings as they
    // were.
    if (get_extension_field(script.acting_account, column::email_address).empty())
        return unavail;
    // The two columns are changed as a pair, "read" with "attach" here and "keep" with "none" in
    // step_voicemail_email_off; keep both steps matched when changing one.
    set_extension_field(script.acting_account, column::vmail_option, "read");
    set_extension_field(script.acting_account, column::email_vmail, "attach");
    return "vme";
}

str step_voicemail_email_off(starcode& script, const str& text, bool)
{
    if (!exact_code(script, text, column::code_vmd))
        return str();
    set_extension_field(script.acting_account, column::vmail_option, "keep");
    set_extension_field(script.acting_account, column::email_vmail, "none");
    return "vmd";
}

// The redirection of group accounts comes with the call-handling codes.
str step_group_redirection(starcode& script, const str& text, bool)
{
    // Tried before step_forward_all_on, so where this code is a longer form of the forward-all
    // code it is seen first.
    return prefix_code(script, text, column::code_cfaa)
               ? starcode_group_redirection_code(script, argument_after(script, text, column::code_cfaa))
               : str();
}

// Forward all: "-" before the number is dropped, and the caller's own
// number clears the forwarding.
str step_forward_all_on(starcode& script, const str& text, bool)
{
    if (!prefix_code(script, text, column::code_cfae))
        return str();
    str number = argument_after(script, text, column::code_cfae);
    // The code alone changes nothing yet. In state "cfae" the first digit moves the dialogue to
    // "cfae1", and "#" then stores the number and enters "cfae2", the same word as for a number
    // dialled at once.
    if (number.empty())
        return "cfae";
    // One leading dash is removed: with code "*72", "*72-200" leaves "-200" and then "200".
    if (number.left(1) == "-")
        number = number.substr(1);
    script.digits() = number;
    // Comparing accounts, not texts, also catches another name of the caller's own account. An
    // outside number finds no account, gives 0 and is stored below.
    if (find_account(script.domain_id, number, false) == script.acting_account) {
        set_feature_and_notify(script.acting_account, column::cfa, str());
        return "cfad";
    }
    set_feature_and_notify(script.acting_account, column::cfa, number);
    return "cfae2";
}

// Forward on busy and on no answer take the number as dialled.
str forward_on(starcode& script, const str& text, const char* code, const char* feature, const char* ask,
               const char* done)
{
    // Serves busy and no answer alike; `ask` is the state that collects the number and `done` the
    // word once it is stored. The caller's own number gets no special treatment here.
    if (!prefix_code(script, text, code))
        return str();
    str number = argument_after(script, text, code);
    if (number.empty())
        return ask;
    script.digits() = number;
    set_feature_and_notify(script.acting_account, feature, number);
    return done;
}

str step_forward_busy_on(starcode& script, const str& text, bool)
{
    return forward_on(script, text, column::code_cfbe, column::cfb, "cfbe", "cfbe2");
}

str step_forward_no_answer_on(starcode& script, const str& text, bool)
{
    return forward_on(script, text, column::code_cfne, column::cfn, "cfne", "cfne2");
}

// The call-handling codes below (park, retrieve, conference, transfer, the
// held call to the cell phone, barge-in, wake-up, clean-up) are performed
// once their features are built; until then each is unavailable.
str step_park(starcode& script, const str& text, bool)
{
    // The code dialled alone is passed on with an empty argument, so starcode_park_code has to
    // deal with that case.
    return prefix_code(script, text, column::code_park)
               ? starcode_park_code(script, argument_after(script, text, column::code_park))
               : str();
}

str step_retrieve(starcode& script, const str& text, bool)
{
    // Matches the bare code only; with further digits the text goes on to the later steps.
    return exact_code(script, text, column::code_retrieve) ? starcode_retrieve_code(script) : str();
}

str step_conference(starcode& script, const str& text, bool)
{
    return prefix_code(script, text, column::code_conf)
               ? starcode_conference_code(script, argument_after(script, text, column::code_conf))
               : str();
}

str step_transfer(starcode& script, const str& text, bool)
{
    return prefix_code(script, text, column::code_transfer)
               ? starcode_transfer_code(script, argument_after(script, text, column::code_transfer))
               : str();
}

str step_held_call_to_cell(starcode& script, const str& text, bool)
{
    return exact_code(script, text, column::code_c2) ? starcode_held_call_to_cell_code(script) : str();
}

str step_barge_in(starcode& script, const str& text, bool)
{
    // Barge-in, teach and listen share starcode_intercept_code and differ only in the code column,
    // the extension column, the result word and the messages handed over.
    return prefix_code(script, text, column::code_barge)
               ? starcode_intercept_code(script, argument_after(script, text, column::code_barge), column::barge,
                                         "barge", "Call barge in to %s failed, user not found",
                                         "Call barge in to %s failed, permission denied", "Call barge in: No call found")
               : str();
}

str step_teach(starcode& script, const str& text, bool)
{
    return prefix_code(script, text, column::code_teach)
               ? starcode_intercept_code(script, argument_after(script, text, column::code_teach), column::teach,
                                         "teach", "Teach to %s failed, user not found",
                                         "Teach to %s failed, permission denied", "Teach: No call found")
               : str();
}

str step_listen(starcode& script, const str& text, bool)
{
    return prefix_code(script, text, column::code_listen)
               ? starcode_intercept_code(script, argument_after(script, text, column::code_listen), column::listen,
                                         "listen", "Listen to %s failed, user not found",
                                         "Listen to %s failed, permission denied", "Listen: No call found")
               : str();
}

str step_wakeup(starcode& script, const str& text, bool)
{
    return prefix_code(script, text, column::code_wakeup)
               ? starcode_wakeup_code(script, argument_after(script, text, column::code_wakeup))
               : str();
}

str step_credit(starcode& script, const str& text, bool)
{
    // Performs nothing itself: the word alone tells the caller of run_code which feature was
    // dialled.
    return exact_code(script, text, column::code_credit) ? str("credit") : str();
}

str step_cleanup(starcode& script, const str& text, bool)
{
    return prefix_code(script, text, column::code_cleanup)
               ? starcode_cleanup_code(script, argument_after(script, text, column::code_cleanup))
               : str();
}

// The order decides between codes that share a beginning.
const match_step match_steps[] = {
    step_empty,
    step_trace,
    step_white,
    step_black,
    step_block_cid_on,
    step_block_cid_off,
    step_hot_desk,
    step_forward_all_off,
    step_forward_busy_off,
    step_forward_no_answer_off,
    step_do_not_disturb,
    step_agent_all_queues,
    step_agent_one_queue,
    step_intercom,
    step_clear_message_waiting,
    step_own_mailbox,
    step_recording,
    step_block_anonymous_on,
    step_block_anonymous_off,
    step_voicemail_email_on,
    step_voicemail_email_off,
    step_group_redirection,
    step_forward_all_on,
    step_forward_busy_on,
    step_forward_no_answer_on,
    step_park,
    step_retrieve,
    step_conference,
    step_transfer,
    step_held_call_to_cell,
    step_barge_in,
    step_teach,
    step_listen,
    step_wakeup,
    step_credit,
    step_cleanup,
};

}  // namespace starcode_matcher_steps

void set_feature_and_notify(int account_id, const char* column, const str& value)
{
    // The value is written before the notice, so the status sent can show the new state. An empty
    // value clears the column, which is how the forwardings are switched off.
    set_extension_field(account_id, column, value);
    notify_extension_status(account_id);
}

str starcode::run_code(const str& dialled, bool pin_verified)
{
    // Steps may already have changed settings or script.digits() when they return, so the loop
    // must stop at the first word and not try the text further.
    for (starcode_matcher_steps::match_step step : starcode_matcher_steps::match_steps) {
        str result = step(*this, dialled, pin_verified);
        if (!result.empty())
            return result;
    }
    // Reached only when every step gave an empty word.
    return starcode_matcher_steps::unavail;
}
