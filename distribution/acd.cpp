// distribution/acd.cpp -- the queue script's object and its events: the
// route (black list, redirects, welcome), entering the queue, timers, keys,
// answer, failure and hang-up (see the header).
#include "distribution/acd.h"

#include "accounts/account_fields.h"
#include "accounts/account_lookup.h"
#include "accounts/destination_uri.h"
#include "accounts/email_notice_hooks.h"
#include "accounts/number_forms.h"
#include "calls/call_ending.h"
#include "calls/call_resources.h"
#include "calls/call_routing.h"
#include "calls/call_segments.h"
#include "calls/calls.h"
#include "calls/command_builders.h"
#include "db/column_names.h"
#include "db/moh_source.h"
#include "db/schema.h"
#include "distribution/acd_agents.h"
#include "ivr/extension_helpers.h"
#include "ivr/service_flags.h"
#include "registrar/presence_publishing.h"
#include "registrar/registration_lookups.h"
#include "runtime/log.h"
#include "runtime/protocol_words.h"
#include "runtime/time.h"
#include "sip/name_addr.h"
#include "trunkcalls/outbound_call.h"
#include "trunkcalls/trunk_failover.h"

// Runs the event side of a queued call. Each event method looks at the state word, changes the
// call's row and leaves the next step to a timer, the end of a played file or a later event.
// Routing decides between refusal, redirect and welcome; the end of the welcome puts the call into
// the queue, and an answer or hang-up ends the waiting. set_state changes this object and the
// call's segment, while write_state_now puts the word into the row at once, which is needed before
// the queue is asked for its next call. Redirects report to the outside application while the
// script still owns the call, then hand it over and route it.
const str acd_init = "init", acd_waiting = "waiting", acd_next = "next", acd_ringing_state = "ringing",
          acd_connected_state = "connected";

template <typename... args_t>
static void acd_log(int level, const args_t&... args)
{
    log_at(3, level, args...);
}

// adrbook_entry is a number copied out of the fourth script value, unlike cursor, next_prompt and
// agent, which are references into the values. A change to it therefore reaches the row through
// the destructor.
acd::acd(int call_object_id, int leg_id) : group_call_script(call_object_id, leg_id)
{
    adrbook_entry = values[3].to_int();
}

acd::~acd()
{
    // Comparing numbers first leaves an untouched cell as it was, so an empty one does not become
    // "0". This body runs before the base destructor, which writes the changed columns.
    if (adrbook_entry != values[3].to_int())
        values[3] = str(adrbook_entry, 0);
}

void acd::set_state(const str& word)
{
    // Setting the same word again does not touch the segment.
    if (word == state)
        return;
    // "init", "waiting" and "next" all fall into the waiting segment. The word itself stays in
    // this object until write_state_now or the destructor writes it.
    set_call_segment(call, word == acd_connected_state ? segment_talking
                           : word == acd_ringing_state ? segment_ringing
                                                       : segment_waiting);
    state = word;
}

// The state is set even when it stays: the row moves behind the calls of
// the same state in the column's index, the order the queue is served in.
void acd::write_state_now()
{
    cobjs.set(call, column::is, state, true, true);
    // The other script columns follow in the same step, so that functions called next with nothing
    // but ids find the whole state in the row.
    write_back();
}

void acd::play(const str& file, bool loop)
{
    sns_set_dialog_state(leg, call_id, file, loop, !loop, false, str(), true, 200, "Ok", str(), false);
}

void acd::arm(const str& kind, int ms)
{
    // The kind comes back as the first argument of on_timeout, which ignores kinds it does not
    // know.
    sns_set_dialog_timeout(call_id, str(ms, 0), kind, str());
}

void acd::mark_connected_if_ivr()
{
    // The queue's `contyp` decides when the caller counts as connected: "always" or empty in
    // on_route, "ivr" here at the welcome or on entering the queue, "pickup" when an agent
    // answers.
    if (acds.get(queue_row, column::contyp) == "ivr")
        set_call_state(call, c_connected);
}

bool acd::agents_logged_out(bool escalation) const
{
    // One agent without do-not-disturb is enough for false. An empty agent list gives true, so a
    // queue that lists nobody counts as logged out.
    for (int extension : acd_agent_list(queue_row, domain, escalation))
        if (!extension_is_dnd(extension, 0))
            return false;
    return true;
}

bool acd::agents_unregistered(bool escalation) const
{
    // A single subscription of one agent is enough for false; as above, an empty list gives true.
    for (int extension : acd_agent_list(queue_row, domain, escalation))
        if (!find_subscriptions(extension, str()).empty())
            return false;
    return true;
}

// The destination a closed or unstaffed queue sends its calls to; empty when
// the call stays.
str acd::route_destination()
{
    // The first rule that holds wins: primary agents, all agents with escalation, registrations,
    // then the night service pairs. The three cells here are returned as written, while night
    // destinations are normalized first.
    str primary = acds.get(queue_row, column::primary_logged_out);
    if (!primary.empty() && agents_logged_out(false)) {
        acd_log(8, "ACD: primary agents are logged out. Send calls to %s", primary);
        return primary;
    }
    str all = acds.get(queue_row, column::all_logged_out);
    if (!all.empty() && agents_logged_out(true)) {
        acd_log(8, "ACD: All agents are logged out. Send calls to %s", all);
        return all;
    }
    str unregistered = acds.get(queue_row, column::all_unregistered);
    if (!unregistered.empty() && agents_unregistered(true)) {
        acd_log(8, "ACD: All agents are unregistered. Send calls to %s", unregistered);
        return unregistered;
    }
    str flags = acds.get(queue_row, column::flag);
    str nights = acds.get(queue_row, column::night);
    // Words of `flag` and `night` are paired by position. With flag "70 #L" and night "80 81", an
    // unset service flag 70 moves on to "#l", which sends the call to 81 if the primary agents are
    // logged out. The first pair lacking either part ends the search, even if later pairs are
    // complete.
    for (int n = 0;; n++) {
        str word = flags.field(n, ' ');
        str destination = normalize_phone_number(domain, nights.field(n, ' '));
        if (word.empty() || destination.empty())
            return str();
        str lower = word.to_lower();
        if (lower == "#t") {
            acd_log(8, "ACD: Night service always is set. Send calls to %s", destination);
            return destination;
        }
        // These words repeat the three checks above, each with its own destination from `night`.
        if (lower == "#l" || lower == "#e" || lower == "#r") {
            bool holds = lower == "#l" ? agents_logged_out(false)
                         : lower == "#e" ? agents_logged_out(true)
                                         : agents_unregistered(true);
            if (!holds)
                continue;
            acd_log(8,
                    lower == "#l"   ? "ACD: primary agents are logged out. Send calls to %s"
                    : lower == "#e" ? "ACD: All agents are logged out. Send calls to %s"
                                    : "ACD: All agents are unregistered. Send calls to %s",
                    destination);
            return destination;
        }
        // Other words must name a service flag account of the domain. One that does not is logged
        // and the next pair is tried.
        int account = find_account(domain, word, false);
        if (account == 0 || users.get(account, column::type) != "srvflags") {
            acd_log(3, "ACD: Account %s is not a Service Flag", word);
            continue;
        }
        if (get_service_flag_state(account) == "true") {
            acd_log(8, "ACD: Night service is active. Send calls to %s", destination);
            return destination;
        }
    }
}

void acd::on_route()
{
    // Legs, timer and call state left from earlier handling are cleared before anything is
    // decided.
    hangup_other_legs(call, leg);
    sns_clear_dialog_timeout(call_id);
    set_call_state(call, c_idle);

    name_addr from(cobjs.get(call, column::from));
    str number = to_global_number_for_domain(domain, from.uri().user());
    if (lookup_adrbook_type(0, number, domain) == "black") {
        acd_log(5, "ACD: Caller %s is on black list, dropping the call", number);
        notify_domain_blacklist(number, domain);
        hangup_call(call, 486, "Black listed Number");
        // With the call refused, handing over keeps the destructor from writing script columns
        // into it.
        hand_over();
        return;
    }
    str contyp = acds.get(queue_row, column::contyp);
    if (contyp == "always" || contyp.empty())
        set_call_state(call, c_connected);
    cursor = str();
    next_prompt = str();
    int priority = acds.get(queue_row, column::prio).to_int();
    // An empty cell, zero or a negative number counts as priority 1.
    if (priority < 1)
        priority = 1;
    cobjs.set(call, column::priority, str(priority, 0), false, false);
    acd_log(6, "ACD: Set priority to %d", priority);

    // Checked before the address book, the wait timer and the welcome, so a redirected call gets
    // none of them.
    str destination = route_destination();
    if (!destination.empty()) {
        acd_log(8, "ACD: Night service");
        str to = cobjs.get(call, column::to);
        // The report and the `to` column are taken while the script still owns the call; hand_over
        // must come before route_call, which needs its result.
        notify_application(state, "redirected");
        int handed = hand_over();
        route_call(queue, handed, sip_uri(make_destination_uri(destination, domain)), to);
        return;
    }

    str days = acds.get(queue_row, column::add_adr);
    // `add_adr` is both switch and number of days: text that is not a number means no address-book
    // entry.
    adrbook_entry = days.is_number() ? add_caller_to_adrbook(call, 0, domain, days.to_int()) : 0;
    str code = adrbook_entry != 0 ? adrbook.get(adrbook_entry, column::cmc) : str();
    str pattern = acds.get(queue_row, column::add_cmc);
    // A code already stored with the caller's entry wins. Otherwise one is made from the pattern
    // and saved in the entry, so that the caller's next call finds it.
    if (code.empty() && !pattern.empty()) {
        str made = generate_cmc(call, domain, pattern);
        if (!made.empty() && adrbook_entry != 0)
            adrbook.set(adrbook_entry, column::cmc, made, true, true);
    } else if (!code.empty()) {
        set_call_cmc(call, code);
    }
    cobjs.set(call, column::ss, walltime_now().to_text(), true, true);

    str wait = acds.get(queue_row, column::wait_time);
    if (!wait.empty()) {
        // Seconds become milliseconds, with a floor of one second: "90" gives 90000, "0" gives
        // 1000. The timer also runs during the welcome.
        int ms = wait.to_int() * 1000;
        arm("wait", ms < 1000 ? 1000 : ms);
    }
    str welcome = acds.get(queue_row, column::wavfile0);
    if (welcome.empty()) {
        play(str(), false);
        // on_eof enters the queue only from "init", so the state has to be set before the direct
        // call that stands in for the end of a welcome.
        set_state(acd_init);
        on_eof();
        return;
    }
    mark_connected_if_ivr();
    sns_set_moh_file(call_id, music_on_hold(), 8192, -128);
    play(welcome, false);
    set_state(acd_init);
}

void acd::enter_queue()
{
    acd_log(7, "ACD: Entering queue %s", get_account_name(queue));
    mark_connected_if_ivr();
    sns_set_moh_file(call_id, music_on_hold(), 65536, 4);
    arm_first_announcement();
    // Changes nothing when on_eof has already switched to "waiting"; the write below still
    // happens, and the application is told after the row holds the word.
    set_state(acd_waiting);
    write_state_now();
    notify_application(state, str());
}

void acd::on_eof()
{
    if (state == acd_init) {
        set_state(acd_waiting);
        // The row has to say "waiting" before acd_next_call chooses among the queue's calls.
        // Unless this call is the one chosen, it simply stays waiting.
        write_state_now();
        enter_queue();
        if (acd_next_call(queue, 0) == call)
            next_stage();
        return;
    }
    // In these states the finished file was an announcement. While agents ring, that holds only if
    // `ringback` is "false"; with a ringback tone, or once connected, the event is ignored.
    if (state == acd_waiting || state == acd_next ||
        (state == acd_ringing_state && acds.get(queue_row, column::ringback) == "false"))
        announcement_ended();
}

void acd::redirect(const str& destination, const str& reason)
{
    // Callers may pass an unset destination: the call then stays as it is, with no reason
    // recorded.
    if (destination.empty())
        return;
    cobjs.set(call, column::tr, reason, false, false);
    set_call_segment(call, str());
    int handed = hand_over();
    route_call(queue, handed, sip_uri(make_destination_uri(destination, domain)), str());
}

void acd::on_timeout(const str& first, const str&)
{
    if (first == "mute") {
        prepare_announcement();
    } else if (first == "prompt") {
        play_announcement();
    } else if (first == "user") {
        // Done before the destination is looked up, so unanswering agents are logged out even when
        // `redirect` is empty, and while their legs still belong to the call.
        logout_agents_not_answering(call);
        str destination = normalize_phone_number(domain, acds.get(queue_row, column::redirect));
        if (destination.empty())
            return;
        notify_application(state, "rr");
        redirect(destination, "rr");
    } else if (first == "next_stage") {
        // A stage timer that fires after the answer, or once the call is back to waiting, is
        // ignored.
        if (state == acd_ringing_state || state == acd_next)
            next_stage();
    } else if (first == "wait") {
        // A caller whose agents are ringing or who is connected is not taken away by the wait
        // limit.
        if (state != acd_waiting && state != acd_init && state != acd_next)
            return;
        str destination = normalize_phone_number(domain, acds.get(queue_row, column::wait_dest));
        if (destination.empty())
            return;
        acd_log(7, "ACD: Caller waited too long, redirecting to %s", destination);
        notify_application(state, "rw");
        redirect(destination, "rw");
    }
}

void acd::on_dtmf(const str& key)
{
    if (key.length() != 1 || key.at(0) < '0' || key.at(0) > '9')
        return;
    // Key 3 reads the column "key3". Star, hash and longer strings were dropped above.
    str destination = normalize_phone_number(domain, acds.get(queue_row, str::format("key%s", key)));
    redirect(destination, "user");
}

void acd::on_hangup(bool primary)
{
    // Before the answer, the end of a leg other than the primary one leaves the caller in the
    // queue; afterwards either side ends the call.
    if (!primary && state != acd_connected_state)
        return;
    str reason = "normal";
    if (state == acd_init || state == acd_waiting || state == acd_next)
        reason = "hw";
    else if (state == acd_ringing_state)
        reason = "hr";
    // A hang-up after the answer is reported as "normal" but leaves the `tr` column alone.
    if (reason != "normal")
        cobjs.set(call, column::tr, reason, true, true);
    notify_application("terminated", reason);
    hangup_call(call, 486, c_busy);
}

bool acd::on_hold(bool) const
{
    return state == acd_connected_state;
}

str acd::music_on_hold() const
{
    str moh = acds.get(queue_row, column::moh);
    int row = moh.to_int();
    // A chosen source counts if its row still exists and its domain is empty or this one.
    // Otherwise the domain's own music is used.
    if (row != 0 && mohs.has_row(row)) {
        str owner = mohs.get(row, column::domain);
        if (owner.empty() || owner.to_int() == domain)
            return mohs.get(row, column::string);
    }
    return get_domain_moh_source(domain);
}

void acd::on_ringing(const dialog_response_event&)
{
    set_call_state(call, c_alerting);
}

void acd::on_failed(int code, const dialog_response_event& response)
{
    int failed = find_leg_by_id(response.call_id);
    if (failed == 0)
        return;
    int trunk = legs.get(failed, column::trunk).to_int();
    str number = legs.get(failed, column::number);
    // Only a leg placed through a trunk is tried again, and only if the failover rules accept this
    // code for the number.
    if (trunk == 0 || !check_trunk_failover(trunk, code, number))
        return;
    int member = legs.get(failed, column::ext).to_int();
    bool extension = member != 0 && users.get(member, column::type) == "extensions";
    int placed = 0;
    if (start_outbound_call(placed, call, leg, queue, number,
                            extension ? get_extension_field(member, column::cell_conn) : str(),
                            legs.get(failed, column::prio).to_int()) != outbound_placed ||
        placed == 0)
        return;
    // The replacement leg must carry the agent's account, because on_connected and
    // logout_agents_not_answering find the agent through `ext`.
    if (extension)
        legs.set(placed, column::ext, str(member, 0), false, false);
    legs.set(placed, column::party, legs.get(failed, column::party), true, true);
    if (extension)
        update_account_blf(member, 0);
}

bool acd::on_connected(const dialog_response_event& response)
{
    // When several agents answer, the first one wins and later answers are refused.
    if (state == acd_connected_state) {
        acd_log(3, "ACD: Call already connected");
        return false;
    }
    int answering = find_leg_by_id(response.call_id);
    sns_clear_dialog_timeout(response.call_id);
    set_state(acd_connected_state);
    str contyp = acds.get(queue_row, column::contyp);
    if (contyp == "pickup" || contyp == "ivr")
        set_call_state(call, c_connected);
    agent = answering != 0 ? legs.get(answering, column::ext) : str();
    int agent_account = agent.to_int();
    // A leg without an account still connects the call, but no agent use, mail or report follows.
    if (agent.is_number() && agent_account != 0) {
        cobjs.set(call, column::ia, agent, false, false);
        acd_log(8, "ACD: Connected agent %s", get_account_name(agent_account));
        acd_note_agent_use(queue_row, agent_account);
        // The policy "same" finds the agent again by its account name.
        if (adrbook_entry != 0 && adrbook.has_row(adrbook_entry))
            adrbook.set(adrbook_entry, column::agent, get_account_name(agent_account), true, true);
        send_connect_email();
        notify_application(state, str());
    }
    // The row must say "connected" before the next call is offered. This call still counts toward
    // `maxcall` there, unlike in serve_next_call.
    write_state_now();
    acd_offer_next_call(queue, call);
    return true;
}

void acd::serve_next_call()
{
    // The call's last segment closed: it still stands connected until its
    // object goes, but it no longer holds a `maxcall` place.
    acd_offer_next_call(queue, call, true);
}
