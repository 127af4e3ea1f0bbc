// ivr/attendant_routing.cpp -- how a call reaches the attendant script: the
// state changer, the entry of a new call, the screening and ringing of an
// extension, the night service and the fax detection of auto attendants.
#include "ivr/attendant.h"

#include <set>
#include <vector>

#include "accounts/account_fields.h"
#include "accounts/permission_lists.h"
#include "accounts/account_lookup.h"
#include "accounts/caller_identity.h"
#include "accounts/destination_uri.h"
#include "accounts/email_notice_hooks.h"
#include "accounts/extension_fields.h"
#include "accounts/number_forms.h"
#include "accounts/recording_files.h"
#include "calls/call_ending.h"
#include "calls/call_resources.h"
#include "calls/call_routing.h"
#include "calls/call_script_dispatch.h"
#include "calls/call_script_types.h"
#include "calls/call_segments.h"
#include "calls/calls.h"
#include "calls/command_builders.h"
#include "calls/ring_registrations.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "ivr/extension_helpers.h"
#include "ivr/service_flags.h"
#include "registrar/call_type_publishing.h"
#include "registrar/registration_lookups.h"
#include "runtime/log.h"
#include "runtime/protocol_words.h"
#include "sip/name_addr.h"
#include "sip/provisioning_hooks.h"

// Brings a call into the attendant's dialogue or to the phones of an extension. on_route and
// begin_attempt reset the attempt, start_dialogue opens the menu, and screen_and_ring runs its
// checks in a fixed order before anything rings. In those checks true means the call is already
// dealt with and the caller must return at once. The member call is shared by all of them and is
// set to 0 before another script or the router takes the call over. set_state keeps the state,
// call segment, key timer and prompt in step.
static const str c_recname = "recname";
// No timer: the seconds of a forward timer that does not apply.
static const int no_timer_seconds = 100000;

// Numbers the name recordings of screened callers; not stored.
static int anonymous_name_counter = 0;

// Entering a state has side effects even when the word is the same: the segment is set and the
// prompt plays again, which wait_digits_key and others rely on. Only a real change stops the key
// timer.
void attendant::set_state(const str& word)
{
    if (word == att_connected) {
        set_call_state(call, c_connected);
        set_call_segment(call, "dt");
    } else {
        set_call_segment(call, is_ringing_state(word) ? "dr" : "dw");
    }
    bool changed = word != state;
    // Leaving the name question ends the recording of the caller's name, whichever state comes
    // next.
    if (changed && state == att_ask2)
        sns_set_recording(call_id, c_recname, str(), false, false);
    // get_prompt takes no argument, so the new state must be in place before the prompt is asked
    // for below.
    state = word;
    if (changed)
        arm_press_timer(0, str());
    // Entering the question again while it is open must not restart the recording. The state
    // returns before the general prompt.
    if (word == att_ask2) {
        if (!changed)
            return;
        // A name chosen earlier in this attempt is kept. The counter is raised first, so the first
        // file is recordings/anonymous1.wav.
        if (name_file.empty())
            name_file = str::format("recordings/anonymous%d.wav", ++anonymous_name_counter);
        answer();
        sns_set_recording(call_id, c_recname, name_file, false, false);
        return;
    }
    if (word != att_connected)
        play(get_prompt());
}

// Entry of a new call: old legs are cleared, blacklisted callers dropped, and then either the menu
// starts (no extension given) or the extension is screened and rung. Black list and cell phone
// checks come first, so they hold for both paths.
void attendant::on_route(int extension_account, bool attendant_flag)
{
    hangup_other_legs(call, leg);
    sns_clear_dialog_timeout(call_id);
    set_call_state(call, c_idle);
    // The local variable hides the method of the same name, hence the qualified call.
    str caller_number = attendant_state::caller_number();
    // Without an extension the attendant's own account supplies the address book.
    int book_account = extension_account != 0 ? extension_account : account;
    if (lookup_adrbook_type(book_account, caller_number, domain) == "black") {
        if (log_enabled(3, 5))
            log_message(3, 5, str::format("Attendant: Caller %s is on black list, dropping the call", caller_number),
                        str::null);
        if (extension_account != 0 && is_extension_account(extension_account))
            notify_extension_blacklist(extension_account, caller_number);
        else
            notify_domain_blacklist(caller_number, domain);
        set_call_state(call, c_idle);
        hangup_call(call, 486, "Black listed Number");
        return;
    }
    // This clears target, so the extension is stored in it only further down.
    start_afresh(get_account_name(extension_account));
    if (attendant_flag && call_from_cell())
        return;
    set_first_language();
    if (extension_account == 0) {
        if (check_night_service())
            return;
        // Started only once the night service has let the call stay, as a call handed away has
        // call set to 0.
        start_fax_detection();
        start_dialogue();
        return;
    }
    int caller_extension = legs.get(leg, column::ext).to_int();
    // Only callers who are extensions themselves are checked against the pcall permissions;
    // outside callers pass. A refused caller who is already connected hears a prompt, and any
    // other gets 403.
    if (caller_extension != 0 && !extension_permits(extension_account, caller_extension, column::pcall, true)) {
        if (call_is_connected()) {
            set_state(att_pdenied);
            return;
        }
        set_call_state(call, c_idle);
        hangup_call(call, 403, "Forbidden");
        return;
    }
    target = extension_account;
    screen_and_ring();
}

// The same reset as in on_route but without the black list check, for a call that comes to the
// attendant through connect_to_number.
void attendant::begin_attempt(const str& dialled)
{
    hangup_other_legs(call, leg);
    sns_clear_dialog_timeout(call_id);
    set_call_state(call, c_idle);
    start_afresh(dialled);
}

// Forgets what the last attempt collected. The state is left for the next step to set, and
// name_file is only emptied here, so the file itself stays on disk.
void attendant::start_afresh(const str& dialled)
{
    number = dialled;
    forward_number = str();
    name_file = str();
    input = str();
    matches = str();
    target = 0;
    spare = 0;
    loops = 0;
}

// The start of an auto attendant's dialogue, after the night service: dial
// by name when the attendant starts there, else the welcome (a trunk caller
// first waits in "wait", still unanswered).
void attendant::start_dialogue()
{
    if (attendants.get(account_row, column::name_trigger).equals_nocase("start")) {
        // The call is not connected on this path; search_name_key answers it at the first digit.
        input = str();
        set_state(att_search_name);
        return;
    }
    arm_hangup_timer();
    set_call_state(call, c_connected);
    if (legs.get(leg, column::trunk).to_int() != 0) {
        // Both states are assigned directly, so the segment "dt" is set only for the caller who
        // goes straight to the welcome, and set_state's "dw" for neither.
        state = att_wait;
    } else {
        state = att_welcome;
        set_call_segment(call, "dt");
    }
    play(get_prompt());
}

// Reads the forward of whichever extension target holds, so target must be set first. Callers take
// an empty result as no forward.
str attendant::target_forward(const char* column) const
{
    return normalize_phone_number(domain, get_extension_field(target, column));
}

// Another kind of account: its own script takes the call.
static void run_other_script(int call_object, int account_id)
{
    // The empty number makes the next attendant open its own menu, after its night service,
    // instead of ringing an extension.
    if (users.get(account_id, column::type) == "attendants") {
        set_call_type(call_object, account_id, c_type_attendant);
        attendant next(call_object);
        next.connect_to_number(str(), true);
        return;
    }
    run_account_script(call_object, account_id);
}

// Screening and ringing an extension: each step either hands the call on
// (and says so by returning true) or lets the next one look at it.
void attendant::screen_and_ring()
{
    stop_fax_detection();
    if (handed_to_non_extension())
        return;
    legs.set(leg, column::pic, get_extension_field(target, column::picture), false, false);
    int caller_extension = legs.get(leg, column::ext).to_int();
    if (own_call_taken_by_mailbox(caller_extension))
        return;
    // Reached only for a real extension whose call has not gone to its own mailbox.
    cobjs.set(call, column::ia, str(target, 0), false, false);
    // Do not disturb is checked ahead of the forwards, so such an extension goes to on_unavailable
    // even when it forwards all calls.
    if (extension_is_dnd(target, caller_extension)) {
        on_unavailable();
        return;
    }
    if (forwarded_unconditionally())
        return;
    // Worked out once, so the registration check, the timers and the ringing all use the same
    // phones and cells.
    ring_plan plan = plan_ringing();
    if (unregistered_target_handled(plan))
        return;
    if (!extension_has_free_line(target, true, false)) {
        on_busy();
        return;
    }
    str identity = caller_identity();
    name_addr caller(identity);
    str caller_number = to_global_number_for_domain(domain, caller.uri().user());
    if (blocked_by_address_book(caller_number) || screened_as_anonymous(caller, caller_number))
        return;
    arm_ring_timers(plan);
    forget_callbacks_between(caller_extension);
    set_call_state(call, c_alerting);
    // An anonymous caller leaves the stored number for returning calls as it was.
    if (!is_anonymous_uri(caller))
        set_extension_field(target, column::call_return, identity);
    ring_phones_and_cells(plan, identity, false);
    // on_ringing moves the call on from this state when a phone reports that it rings.
    set_state(att_noise);
}

// An unknown target gets the not-existing prompt, an extension returns false and goes on to
// screening, and any other account type has its own script run.
bool attendant::handed_to_non_extension()
{
    if (target == 0) {
        set_state(att_not_existing);
        return true;
    }
    if (users.get(target, column::type) == "extensions")
        return false;
    if (domain_canon_on(domain))
        cobjs.set(call, column::to, get_account_name_addr(target, str()), false, false);
    // The number is kept in a local, as call must be 0 before the other script works on it.
    int handed = call;
    call = 0;
    run_other_script(handed, target);
    return true;
}

// An extension that calls itself reaches its mailbox, unless the domain sets mailbox_call to
// "false". A caller without an extension is 0 and cannot match, since target is not 0 by now.
bool attendant::own_call_taken_by_mailbox(int caller_extension)
{
    if (domains.get(domain, column::mailbox_call) == "false" || caller_extension != target)
        return false;
    to_mailbox("unconditional");
    return true;
}

// A forward that points back at the extension itself is ignored, and the phones are tried as
// usual.
bool attendant::forwarded_unconditionally()
{
    str forward_all = target_forward(column::cfa);
    if (forward_all.empty() || is_own_extension(forward_all))
        return false;
    redirect(forward_all);
    return true;
}

// With no phone registered, the cfd forward comes first, then the cell phones, and only without
// both is the extension unavailable. A usable forward therefore keeps the cells from ringing.
bool attendant::unregistered_target_handled(const ring_plan& plan)
{
    if (!plan.registrations.empty())
        return false;
    str unregistered_forward = target_forward(column::cfd);
    if (!unregistered_forward.empty() && !is_own_extension(unregistered_forward)) {
        redirect(unregistered_forward);
        return true;
    }
    if (plan.cells_ring)
        return false;
    on_unavailable();
    return true;
}

str attendant::caller_identity()
{
    str cmc = cobjs.get(call, column::cmc);
    str identity = lookup_address_book(cobjs.get(call, column::from), domain, target, cmc);
    // The lookup can change cmc through its argument, and the call's row is written only when it
    // did.
    if (cmc != cobjs.get(call, column::cmc))
        cobjs.set(call, column::cmc, cmc, false, false);
    return identity;
}

// A caller on the white list and one on no list both return false, so the anonymous policy still
// looks at them. A blacklisted caller hears the blocked prompt here, where on_route hangs up.
bool attendant::blocked_by_address_book(const str& caller_number)
{
    str book_type = lookup_adrbook_type(target, caller_number, domain);
    if (book_type == "white") {
        if (log_enabled(3, 7))
            log_message(3, 7, str::format("Caller %s is on white list", caller_number), str::null);
        return false;
    }
    if (book_type != "black")
        return false;
    if (log_enabled(3, 7))
        log_message(3, 7, str::format("Caller %s is on black list", caller_number), str::null);
    notify_extension_blacklist(target, caller_number);
    set_state(att_blocked);
    return true;
}

// "all" asks every caller for a name, even one with a number. The other policies concern anonymous
// callers only: "ask" asks for the name, "true" calls reject_anonymous, "reject" plays the blocked
// prompt, and any other value lets the call ring.
bool attendant::screened_as_anonymous(const name_addr& caller, const str& caller_number)
{
    str anonymous_policy = get_extension_field(target, column::anonymous);
    bool anonymous = is_anonymous_number(caller_number) || is_anonymous_uri(caller);
    if (anonymous_policy == "all" || (anonymous && anonymous_policy == "ask")) {
        ask_name();
        return true;
    }
    if (anonymous && anonymous_policy == "true") {
        reject_anonymous();
        return true;
    }
    if (anonymous && anonymous_policy == "reject") {
        set_state(att_blocked);
        return true;
    }
    return false;
}

// The mailbox, the no-answer forward (or the plain no-answer timer when the
// extension has no such forward) and the delayed cell phones.
void attendant::arm_ring_timers(const ring_plan& plan)
{
    // One timeout serves two timers. With 20 seconds and a cfn forward, att_timer_extension gets
    // 20 and att_timer_noanswer is left out; without the forward it is the other way round. The
    // mailbox timer is armed independently of both.
    str no_answer_forward = target_forward(column::cfn);
    int mailbox_seconds = get_extension_mb_timeout(target);
    int forward_seconds = no_answer_forward.empty() ? no_timer_seconds : get_extension_cfn_timeout(target);
    int no_answer_seconds = no_answer_forward.empty() ? get_extension_cfn_timeout(target) : no_timer_seconds;
    if (mailbox_seconds != no_timer_seconds)
        set_timer(mailbox_seconds, att_timer_mailbox);
    if (forward_seconds != no_timer_seconds)
        set_timer(forward_seconds, att_timer_extension);
    if (no_answer_seconds != no_timer_seconds)
        set_timer(no_answer_seconds, att_timer_noanswer);
    if (plan.cells_later())
        set_timer(plan.cell_delay, att_timer_cell);
}

// A call between the two extensions answers any callback either asked of
// the other.
void attendant::forget_callbacks_between(int caller_extension)
{
    // A caller without an extension has no pair of extensions to match.
    if (caller_extension == 0)
        return;
    autocallback.delete_rows_2(column::tuser, str(target, 0), column::fuser, str(caller_extension, 0));
    autocallback.delete_rows_2(column::tuser, str(caller_extension, 0), column::fuser, str(target, 0));
}

ring_plan attendant::plan_ringing()
{
    ring_plan plan;
    // Fills cell_rows and cell_time in the plan, and the delay is read from cell_time afterwards.
    plan.cells_ring = cells_to_ring(call, domain, target, plan.cell_rows, plan.cell_time);
    plan.cell_delay = plan.cell_time.to_int();
    // The set holds each registration once. The search uses the account that
    // redirect_target_account gives for the target, which need not be the target itself.
    std::set<int> found = find_subscriptions(redirect_target_account(target), str());
    plan.registrations.assign(found.begin(), found.end());
    return plan;
}

void attendant::ring_phones_and_cells(const ring_plan& plan, const str& from, bool analyse_dtmf)
{
    int caller_extension = legs.get(leg, column::ext).to_int();
    // A caller with an extension rings with the internal tone and shows its picture; outside
    // callers get the external tone and no picture.
    ring_registrations(plan.registrations, call, leg, from, get_account_name_addr(target, cobjs.get(call, column::to)), 0, target,
                       legs.get(leg, column::sec) == "true", caller_extension != 0 ? default_internal_ringtone() : default_external_ringtone(),
                       caller_extension != 0 ? get_extension_field(caller_extension, column::picture) : str(),
                       analyse_dtmf);
    // Cells with a delay are not dialled here; they wait for att_timer_cell, which the caller of
    // this method arms.
    if (plan.cells_now())
        for (int row : plan.cell_rows)
            call_cell_phone(cells.get(row, column::number));
}

// Rings the extension once the caller has ended the spoken name with "#". The phones may have gone
// or the lines filled up while the caller spoke, so both are checked again. False means the call
// went to on_unavailable.
bool attendant::ring_after_name()
{
    ring_plan plan = plan_ringing();
    const char* refusal = nullptr;
    if (plan.registrations.empty() && !plan.cells_ring)
        refusal = "Attendant: Registration lost while anonymous call intercept";
    else if (!extension_has_free_line(target, true, false))
        refusal = "Attendant: Extension has too many calls to complete anonymous intercept";
    if (refusal) {
        if (log_enabled(3, 5))
            log_message(3, 5, refusal, str::null);
        on_unavailable();
        return false;
    }
    // The choice differs from arm_ring_timers: a mailbox timer replaces the plain no-answer timer.
    // With mailbox 20, no-answer 30 and no forward, only the mailbox timer runs; with a forward,
    // both the 20 and the 30 are armed.
    str forward = target_forward(column::cfn);
    int mailbox_seconds = get_extension_mb_timeout(target);
    int no_answer_seconds = get_extension_cfn_timeout(target);
    if (mailbox_seconds != no_timer_seconds)
        set_timer(mailbox_seconds, att_timer_mailbox);
    else if (forward.empty() && no_answer_seconds != no_timer_seconds)
        set_timer(no_answer_seconds, att_timer_noanswer);
    if (!forward.empty() && no_answer_seconds != no_timer_seconds)
        set_timer(no_answer_seconds, att_timer_extension);
    if (plan.cells_later())
        set_timer(plan.cell_delay, att_timer_cell);
    set_call_state(call, c_alerting);
    // Key analysis is on because the called party answers the screening question with 1, 2 or 3.
    ring_phones_and_cells(plan, cobjs.get(call, column::from), true);
    set_state(att_ask3);
    return true;
}

bool attendant::check_night_service()
{
    str night;
    // The result is the position of the matching entry, negative when none applies, and night
    // receives the destination.
    int position = find_night_destination(domain, attendants.get(account_row, column::flag),
                                          attendants.get(account_row, column::night), "Attendant: ", night);
    if (position < 0)
        return false;
    // The position also picks the entry's flag, which only decides the wording of the log line.
    bool always = attendants.get(account_row, column::flag).field(position, ' ').equals_nocase("#t");
    if (log_enabled(3, 7))
        log_message(3, 7,
                    always ? str::format("Attendant: Redirect all calls to %s", night)
                           : str::format("Attendant: Goto night service %s", night),
                    str::null);
    // After this call is 0, so whoever gets true must not touch the call again.
    hand_to_route(account, night, cobjs.get(call, column::to));
    return true;
}

void attendant::hand_to_route(int acting_account, const str& destination, const str& to_text)
{
    int handed = call;
    call = 0;
    route_call(acting_account, handed, sip_uri(make_destination_uri(destination, domain)), to_text);
}

void attendant::start_fax_detection()
{
    if (account_row == 0)
        return;
    // One digit whose setting contains "f", in either case, is enough to listen for a fax tone.
    for (int i = 0; i <= 9; i++) {
        str keys = attendants.get(account_row, str::format("input_%d", i));
        if (keys.to_lower().find("f") >= 0) {
            sns_fax_detection(call_id, true);
            return;
        }
    }
}

void attendant::stop_fax_detection()
{
    if (account_row != 0)
        sns_fax_detection(call_id, false);
}

// Accounts are looked up first, and a mailbox prefix counts only when none matches. With neither,
// screen_and_ring runs with target 0 and plays the not-existing prompt.
void attendant::dial_number(const str& dialled)
{
    target = find_account(domain, dialled, false);
    int box = target == 0 ? find_mailbox_by_prefix(domain, dialled) : 0;
    if (box == 0) {
        screen_and_ring();
        return;
    }
    target = box;
    to_mailbox("unconditional");
}

// The name is read out only for a known target and unless verify is "false". A target of 0 falls
// through to screen_and_ring, which reports it as not existing.
void attendant::verify_or_ring()
{
    if (target != 0 && attendants.get(account_row, column::verify) != "false")
        set_state(att_say_name);
    else
        screen_and_ring();
}

// Routes by number, not by target, on behalf of the calling extension if there is one and of the
// attendant's account otherwise. Fax detection is stopped first, while call still belongs to this
// object.
void attendant::transfer_to_destination()
{
    stop_fax_detection();
    int caller_extension = legs.get(leg, column::ext).to_int();
    hand_to_route(caller_extension != 0 ? caller_extension : account, number, str());
}
