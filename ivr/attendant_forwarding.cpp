// ivr/attendant_forwarding.cpp -- what the attendant does when the extension
// cannot or should not take the call: forward it, offer a callback, hand it
// to the mailbox, refuse it, or ask an anonymous caller's name.
#include "ivr/attendant.h"

#include "accounts/account_lookup.h"
#include "accounts/extension_fields.h"
#include "calls/call_ending.h"
#include "calls/call_resources.h"
#include "calls/call_segments.h"
#include "calls/calls.h"
#include "calls/command_builders.h"
#include "db/column_names.h"
#include "ivr/extension_helpers.h"
#include "runtime/log.h"
#include "runtime/protocol_words.h"
#include "ivr/camp_on.h"

void attendant::redirect(const str& destination)
{
    if (check_redirection_loops(call)) {
        hangup_call(call, 482, "Loop Detected");
        return;
    }
    // Timers of the attempt are dropped before the call moves on, so that a no-answer or mailbox
    // timeout does not act on a call that is already being forwarded.
    sns_clear_dialog_timeout(call_id);
    int found = find_account(domain, destination, false);
    // The test for 0 matters: an external number and an unset target would otherwise both be 0 and
    // pass for the same account.
    if (found != 0 && found == target) {
        if (log_enabled(3, 3))
            log_message(3, 3, "Cannot redirect to myself", str::null);
        // Trying the same forward again would only count redirections until
        // the loop guard gives 482: the caller gets the rest of the
        // unavailable handling instead.
        on_unavailable(true);
        return;
    }
    if (found == 0 && state == att_ringing) {
        if (log_enabled(3, 5))
            log_message(3, 5, str::format("Attendant: Redirecting to external number %s", destination), str::null);
        // An external destination for a ringing call waits for the hold announcement; on_eof then
        // hands over forward_number. All other redirects go to the route at once.
        forward_number = destination;
        set_state(att_redirecting);
        return;
    }
    if (log_enabled(3, 5))
        log_message(3, 5, str::format("Attendant: Redirect to %s", destination), str::null);
    stop_fax_detection();
    hand_to_route(target, destination, str());
}

void attendant::on_busy()
{
    sns_clear_dialog_timeout(call_id);
    str busy_forward = target_forward(column::cfb);
    if (!busy_forward.empty() && !is_own_extension(busy_forward)) {
        // "busy" in the forward field is not a destination but an order to refuse: neither
        // callback nor mailbox is offered.
        if (busy_forward.equals_nocase("busy"))
            end_attempt(att_busy, 486, c_busy);
        else
            redirect(busy_forward);
        return;
    }
    if (offer_callback(att_ask_cb))
        return;
    // Reached only without forward or callback, so a call that one of them took over is not
    // reported as missed here.
    report_missed_call();
    if (extension_has_mailbox(target))
        to_mailbox("user-busy");
    else
        end_attempt(att_busy, 486, c_busy);
}

// skip_forward is set by redirect when the forward leads back to the target. It breaks the circle
// in which the two methods would keep calling each other.
void attendant::on_unavailable(bool skip_forward)
{
    sns_clear_dialog_timeout(call_id);
    str forward_all = skip_forward ? str() : target_forward(column::cfa);
    if (!forward_all.empty() && !is_own_extension(forward_all)) {
        redirect(forward_all);
        return;
    }
    if (offer_callback(att_ask_cb2))
        return;
    if (extension_has_mailbox(target)) {
        to_mailbox("unavailable");
        return;
    }
    report_missed_call();
    end_attempt(att_busy, 480, "Temporarily Unavailable");
}

// A callback makes sense only while the target has a call that can end, so no legs means no offer.
// True means that the caller is now in the state given by word.
bool attendant::offer_callback(const str& word)
{
    if (count_account_legs(target) == 0 || !camp_on_allowed(call, leg, domain, target))
        return false;
    set_call_state(call, c_connected);
    set_state(word);
    return true;
}

// The busy forward doubles as the destination for anonymous callers; without one they hear why
// they were blocked.
void attendant::reject_anonymous()
{
    report_missed_call();
    str busy_forward = target_forward(column::cfb);
    if (!busy_forward.empty() && !is_own_extension(busy_forward))
        redirect(busy_forward);
    else
        set_state(att_blocked);
}

void attendant::ask_name()
{
    // The prompt asks for the name and ends in a beep; when it has played, on_eof moves on to
    // att_ask2.
    set_state(att_ask1);
}

void attendant::end_attempt(const str& word, int code, const str& reason)
{
    hangup_other_legs(call, leg);
    // A caller at an attendant or on a connected call hears the state's announcement, since a call
    // already answered can no longer be refused with a code. A direct call not yet connected gets
    // the code itself, such as 486.
    if (account_row != 0 || call_is_connected()) {
        set_state(word);
        return;
    }
    hangup_call(call, code, reason);
}
