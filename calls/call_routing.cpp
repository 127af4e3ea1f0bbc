// calls/call_routing.cpp -- routing of dialled destinations (see the header).
#include "calls/call_routing.h"

#include "accounts/account_fields.h"
#include "accounts/account_lookup.h"
#include "accounts/caller_identity.h"
#include "accounts/console_posting_hooks.h"
#include "accounts/date_texts.h"
#include "accounts/domains.h"
#include "accounts/email_notice_hooks.h"
#include "accounts/extension_fields.h"
#include "accounts/permission_lists.h"
#include "accounts/space_words.h"
#include "accounts/timezones.h"
#include "calls/attendant_script_hooks.h"
#include "calls/call_ending.h"
#include "calls/call_resources.h"
#include "calls/call_script_dispatch.h"
#include "calls/call_script_types.h"
#include "calls/calls.h"
#include "calls/command_builders.h"
#include "calls/dialled_strings.h"
#include "calls/extcall_script_hooks.h"
#include "calls/ivr_hooks.h"
#include "calls/mailbox_script_hooks.h"
#include "calls/leg_event_dispatch.h"
#include "calls/leg_states.h"
#include "calls/park_pickup_hooks.h"
#include "calls/starcode_script_hooks.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "registrar/call_type_publishing.h"
#include "registrar/presence_publishing.h"
#include "registrar/registration_lookups.h"
#include "runtime/log.h"
#include "runtime/time.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "sip/name_addr.h"
#include "runtime/lock_check.h"

namespace {

const str reason_busy_here = "Busy Here";
const str reason_not_found = "Not Found";

// A text begins with a code when the code is not empty and is its start.
bool begins_with_code(const str& text, const str& code)
{
    // An unset code has to be refused here: its length is 0, and left(0) of any text equals it, so
    // it would match everything dialled. A text equal to the code matches too, which leaves an
    // empty rest. With the code "*87", both "*87" and "*87123" match.
    return !code.empty() && text.length() >= code.length() && text.left(code.length()) == code;
}

str rest_after(const str& text, const str& code)
{
    // Valid only after begins_with_code has answered true for the same pair, since just the length
    // is cut off, without comparing. "*87123" with the code "*87" leaves "123".
    return text.substr(code.length());
}

str domain_code(int domain_id, const char* column)
{
    return domains.get(domain_id, column);
}

// A name-addr whose display and user are the number, in the domain, with the
// scheme of the call's From URI.
str destination_name_addr(const str& number, int domain_id, int call_object)
{
    name_addr from(cobjs.get(call_object, column::from));
    // A From URI without a scheme falls back to "sip", so the new URI always has one.
    sip_uri uri(from.uri().scheme().empty() ? str("sip") : from.uri().scheme(), number, get_domain_name(domain_id),
                str());
    name_addr destination(uri);
    destination.set_display_name(number);
    return destination.print();
}

// The call's new destination reaches the caller's display.
void show_new_destination(int call_object, int leg, const str& destination)
{
    sns_set_dialog_cid(legs.get(leg, column::id), destination, cobjs.get(call_object, column::from), false);
}

// The CO line the account holds, 0 when none.
int held_co_line(int account_id)
{
    // The `user` cell marks a reservation by an account. seize_co_line empties it once a leg holds
    // the line, so a line already in use by a leg is not found here.
    return account_id == 0 ? 0 : colines.find_row(column::user, str(account_id, 0));
}

void run_star_code(int call_object, int caller, const str& dialled)
{
    set_call_type(call_object, caller, c_type_starcode);
    starcode_route(call_object, dialled, false);
}

// The emergency email and the emergency destination of the extension; the
// call is marked as an emergency call in every case.
str route_emergency(int call_object, int leg, int caller, int domain_id, const str& dialled, int index)
{
    name_addr from(cobjs.get(call_object, column::from));
    str now = format_local_date_time((uint32_t)(walltime_now().ms / 1000), get_domain_timezone(domain_id));
    // The notice goes out before the destination is looked up, so it is also sent for an extension
    // that has no `edest`.
    notify_system_event(setting_email_emergency_call,
                            str::format("%s is calling %s!", from.uri().user(), dialled),
                            str::format("Account %s is calling the emergency number %s at %s/%s/%s %s",
                                        get_account_address(caller), dialled, now.field(0, ' '),
                                        now.field(1, ' '), now.field(2, ' '), now.field(3, ' ')),
                            str());
    cobjs.set(call_object, column::priority, "911", false, false);
    std::vector<str> destinations = space_words(get_extension_field(caller, column::edest));
    // The index picks a word of `edest`, and one past the end falls back to the first word. With
    // "101 102", index 1 gives "102" and index 5 gives "101".
    str target = (size_t)index < destinations.size() ? destinations[index] : str();
    if (target.empty() && !destinations.empty())
        target = destinations[0];
    // An empty result lets the caller of this function keep the destination it already has, or the
    // number as dialled.
    if (target.empty())
        return str();
    if (log_enabled(3, 4))
        log_message(3, 4, str::format("Calling emergency number %s from extension %s", target, from.uri().user()),
                    str::null);
    str destination = destination_name_addr(target, domain_id, call_object);
    show_new_destination(call_object, leg, destination);
    return destination;
}

// The service codes of an extension's call. True when the call has been
// handed on; otherwise out_destination may name a new destination.
bool route_service_code(int call_object, int leg, int caller, int domain_id, const str& dialled, int emergency,
                        const str& to_text, str& out_destination)
{
    str extension_column;
    if (dialled == domain_code(domain_id, column::code_return) && !domain_code(domain_id, column::code_return).empty())
        extension_column = "call_return";
    else if (dialled == domain_code(domain_id, column::code_redial) && !domain_code(domain_id, column::code_redial).empty())
        extension_column = "call_redial";
    // The branches from here on exclude each other: once a code matches, the speed-dial and
    // emergency lookups of the last branch are skipped, even when the matched code leads to no
    // account.
    if (!extension_column.empty()) {
        // The extension's stored address takes the place of the dialled code. If it is empty,
        // out_destination stays empty and the code is still offered to the feature codes below.
        out_destination = get_extension_field(caller, extension_column);
        cobjs.set(call_object, column::to, out_destination, false, false);
        show_new_destination(call_object, leg, out_destination);
    } else if (begins_with_code(dialled, domain_code(domain_id, column::code_intercom))) {
        str rest = rest_after(dialled, domain_code(domain_id, column::code_intercom));
        int target = find_account(domain_id, rest, false);
        if (target != 0) {
            bool permitted = extension_permits(caller, target, column::picom, false);
            set_call_type(call_object, 0, c_type_attendant);
            if (permitted) {
                attendant_route_intercom(call_object, rest);
                return true;
            }
            // A refusal only logs and does not end the call. Control drops to the feature codes at
            // the end, and if none takes the call, route_call goes on with the text as dialled.
            if (log_enabled(3, 5))
                log_message(3, 5, str::format("No permission to intercom to %s", to_text), str::null);
        }
    } else if (begins_with_code(dialled, domain_code(domain_id, column::code_callcell))) {
        str rest = rest_after(dialled, domain_code(domain_id, column::code_callcell));
        int target = find_account(domain_id, rest, false);
        if (target != 0) {
            // An extension may reach its own cell phone without an entry in the permission list;
            // for another account `pcc` decides.
            if (target == caller || extension_permits(caller, target, column::pcc, true)) {
                set_call_type(call_object, 0, c_type_attendant);
                attendant_route_cell(call_object, rest);
                return true;
            }
            if (log_enabled(3, 5))
                log_message(3, 5, str::format("No permission to call the cell phone to %s", to_text), str::null);
        }
    } else {
        // The caller's own speed-dial entry comes first. The second search, with an empty `user`,
        // covers the domain's common book, so a personal entry hides a common one with the same
        // code.
        int speed =
            adrbook.find_row_3(column::domain, str(domain_id, 0), column::speed, dialled, column::user, str(caller, 0));
        if (speed <= 0)
            speed = adrbook.find_row_3(column::domain, str(domain_id, 0), column::speed, dialled, column::user, str());
        str number = speed > 0 ? adrbook.get(speed, column::number) : str();
        if (!number.empty()) {
            out_destination = destination_name_addr(number, domain_id, call_object);
            cobjs.set(call_object, column::to, out_destination, false, false);
            show_new_destination(call_object, leg, out_destination);
        }
        // This runs after the speed dial, so an emergency destination replaces a speed-dial number
        // found for the same digits. Without an emergency destination the speed-dial result
        // stands.
        if (emergency >= 0) {
            str target = route_emergency(call_object, leg, caller, domain_id, dialled, emergency);
            if (!target.empty())
                out_destination = target;
        }
    }
    // The feature codes are tried only when nothing has named a destination and the number is no
    // emergency number; an emergency call therefore cannot end up in a pickup or star code.
    if (out_destination.empty() && emergency < 0)
        return handle_call_feature_code(call_object, leg, caller, domain_id, dialled);
    return false;
}


// The states of a leg that waits for someone (ringing, held, not yet
// routed): a connected leg is never taken away from its partner.
bool connectable_state(const str& state)
{
    return state == "alerting" || state == "ringback" || state == "idle" || state == "onhold" ||
           state == "holding";
}

}  // namespace

// The external-call script of trunkcalls/; a daemon without it cannot call
// out.
void start_extcall(int call_object, const str& number)
{
    if (extcall_script.start)
        extcall_script.start(call_object, number);
    else
        hangup_call(call_object, 404, reason_not_found);
}

// Routes the call from its primary leg alone. Service codes of an extension come first and may
// consume the call or replace the URI. The resulting URI is then looked up as an account, next as
// a mailbox prefix, and what is left goes to the external-call script. Each of these ends hands
// the call on, so nothing may touch the routing afterwards.
void route_call(int caller_account, int call_object, const sip_uri& request_uri, const str& to_text)
{
    expect_ctrl_run_mutex();
    sip_uri uri = request_uri;
    int leg = call_primary_leg(call_object);
    // Checked before any leg is touched, and every pass through here counts once. With max_loop 3
    // and a count starting at 0, the passes at 0, 1, 2 and 3 go through and the fifth is answered
    // 482.
    if (check_redirection_loops(call_object)) {
        hangup_call(call_object, 482, "Loop Detected");
        return;
    }
    hangup_other_legs(call_object, leg);
    sns_set_moh_file(legs.get(leg, column::id), str(), 0, -4);
    str dialled = uri.user();
    // Account 0 is a caller without an account: it gets domain 0, no service codes and no redial
    // entry.
    int domain_id = caller_account != 0 ? get_account_domain(caller_account) : 0;
    // -1 means no emergency number. A value from 0 up is the index that route_emergency applies to
    // the words of `edest`.
    int emergency = -1;
    bool extension = caller_account != 0 && is_extension_account(caller_account);
    bool service = caller_account != 0 && !dialled.empty() && is_domain_service_code(domain_id, dialled, emergency);
    if (service && extension) {
        str destination;
        if (route_service_code(call_object, leg, caller_account, domain_id, dialled, emergency, to_text, destination))
            return;
        // From here on the lookup works on the new destination and no longer on the dialled code.
        if (!destination.empty())
            uri = name_addr(destination).uri();
    } else if (!to_text.empty() && extension) {
        // Kept for the redial code. Service codes take the branch above and are not stored, so
        // dialling redial does not overwrite the number it is meant to repeat. The text is stored
        // before the lookup, whatever becomes of the call.
        set_extension_field(caller_account, column::call_redial, to_text);
    }
    int destination = 0, destination_domain = domain_id;
    // An emergency number is not looked up as an account, so an extension with the same number
    // cannot catch the call; destination stays 0 and the branch below takes over.
    if (emergency < 0)
        find_account_by_uri(uri, destination, destination_domain);
    if (destination == 0) {
        // The hook may be unset, in which case there is no mailbox prefix and the call goes out.
        // The search uses destination_domain, which the account lookup may have changed from the
        // caller's domain.
        int mailbox_account =
            ivr_calls.find_mailbox_by_prefix ? ivr_calls.find_mailbox_by_prefix(destination_domain, uri.user()) : 0;
        if (mailbox_account != 0) {
            set_call_type(call_object, mailbox_account, c_type_mailbox);
            note_call_diversion(call_object, mailbox_account, "unconditional");
            mailbox_route(call_object, false);
            return;
        }
        set_call_type(call_object, caller_account, c_type_extcall);
        start_extcall(call_object, uri.get_text());
        return;
    }
    // Reached only for a call to an account, which needs no outside line, so the caller's
    // reservation is given back. The external branch returns earlier and leaves the reservation in
    // place.
    int line = held_co_line(caller_account);
    if (line > 0)
        free_co_line(line);
    run_account_script(call_object, destination);
}

// The retrieve code: with nothing after it and the caller's `orbits` "*", the
// star code; with an orbit, the call parked there; with "*", the caller's
// own mailbox call.
static bool feature_retrieves_parked_or_mailbox_call(int call_object, int leg, int caller, int domain_id,
                                                     const str& dialled)
{
    str retrieve = domain_code(domain_id, column::code_retrieve);
    if (!begins_with_code(dialled, retrieve))
        return false;
    str rest = rest_after(dialled, retrieve);
    if (rest.empty() && get_extension_field(caller, column::orbits) == "*") {
        run_star_code(call_object, caller, dialled);
        return true;
    }
    // An empty rest also comes here when `orbits` is not "*". If no parked call is found, false
    // lets the later feature codes try the same text.
    if (rest != "*") {
        int parked = find_parked_call(caller, leg, rest);
        if (parked == 0)
            return false;
        // The parked party is the call's primary leg; another leg of the call
        // may still be the parker's, ended by the park but not yet gone.
        connect_leg_to_call(parked, leg, call_primary_leg(parked));
        post_console_orbit_update(find_account(domain_id, rest, false), 0, 0);
        return true;
    }
    // The scan stops at the first mailbox call whose `iu` is the caller.
    int mailbox_call = 0;
    for (int row = cobjs.first_row_id(); row > 0 && mailbox_call == 0; row = cobjs.next_row_id(row))
        if (cobjs.get(row, column::iu) == str(caller, 0) && cobjs.get(row, column::type) == c_type_mailbox)
            mailbox_call = row;
    if (mailbox_call == 0)
        return false;
    // The type is set on the call that dialled the code, not on the mailbox call, and before
    // connect_leg_to_call, which hangs the dialling call up at its end.
    set_call_type(call_object, caller, c_type_starcode);
    connect_leg_to_call(mailbox_call, leg, call_primary_leg(mailbox_call));
    return true;
}

// The pickup code: a ringing call, any (no number after the code) or the
// one of the number named.
static bool feature_picks_up_ringing_call(int leg, int caller, int domain_id, const str& dialled)
{
    str pickup = domain_code(domain_id, column::code_pickup);
    if (!begins_with_code(dialled, pickup))
        return false;
    str rest = rest_after(dialled, pickup);
    int picked = rest.empty() ? pickup_undirected(caller, leg) : pickup_directed(caller, leg, rest, 1);
    if (picked == 0)
        return false;
    int picked_call = legs.get(picked, column::ref).to_int();
    // connect_leg_to_call leaves the other legs alone in hunt and acd calls, so they are ended
    // here, for every call type, before the picked leg is connected.
    hangup_other_legs(picked_call, picked);
    connect_leg_to_call(picked_call, leg, picked);
    return true;
}

// The take-over code: the caller's own trunk call moves to this leg.
static bool feature_takes_over_own_trunk_call(int leg, int caller, int domain_id, const str& dialled)
{
    str takeover = domain_code(domain_id, column::code_c1);
    // The whole text must equal the code; digits after it make it another code.
    if (takeover.empty() || dialled != takeover)
        return false;
    for (int own = legs.first_row_id(); own > 0; own = legs.next_row_id(own)) {
        if (legs.get(own, column::ext) != str(caller, 0) || legs.get(own, column::trunk).empty())
            continue;
        int own_call = legs.get(own, column::ref).to_int();
        // The caller's old leg ends and the party on the other side is joined to the new leg. If
        // the call has no other leg, the search goes on with the caller's next trunk leg.
        hangup_leg(own_call, own, 486, reason_busy_here);
        int other = call_other_leg(own_call, own);
        if (other != 0) {
            connect_leg_to_call(own_call, leg, other);
            return true;
        }
    }
    return false;
}

// The connect code with a leg's row number.
static bool feature_connects_to_waiting_leg(int leg, int caller, int domain_id, const str& dialled)
{
    str connect = domain_code(domain_id, column::code_connect);
    if (!begins_with_code(dialled, connect))
        return false;
    // The rest is read as a row id of `legs`: with the code "*99", "*9957" asks for leg 57.
    int target = rest_after(dialled, connect).to_int();
    // Only a leg that waits (ringing, held, not yet answered) may be
    // taken, and only the caller's own or one the caller may watch:
    // otherwise anyone could take over any call by its row number.
    if (target <= 0 || target == leg || !legs.has_row(target) || !legs_in_same_domain(leg, target) ||
        !connectable_state(legs.get(target, column::state)) || !may_take_over_leg(target, caller))
        return false;
    int target_call = legs.get(target, column::ref).to_int();
    // As with a pickup, this also covers hunt and acd calls, whose other legs connect_leg_to_call
    // does not end.
    hangup_other_legs(target_call, target);
    connect_leg_to_call(target_call, leg, target);
    return true;
}

// Any other star code of the domain; the caller's held line is freed.
static bool feature_runs_star_code(int call_object, int caller, int domain_id, const str& dialled)
{
    // This test comes last because it accepts any star code prefix of the domain; the specific
    // codes before it must get their chance first.
    if (!has_star_code_prefix(domain_id, dialled))
        return false;
    run_star_code(call_object, caller, dialled);
    // The line is looked up after the star code has started. If a leg has seized it by then, its
    // `user` is empty and it is not freed under that leg.
    int line = held_co_line(caller);
    if (line > 0)
        free_co_line(line);
    return true;
}

// Tries the features in a fixed order and stops at the first that takes the call. A feature whose
// code matches but which finds no call to act on answers false, so the text passes on to the next
// one. False from all of them leaves the call untouched for normal routing.
bool handle_call_feature_code(int call_object, int leg, int caller, int domain_id, const str& dialled)
{
    expect_ctrl_run_mutex();
    return feature_retrieves_parked_or_mailbox_call(call_object, leg, caller, domain_id, dialled) ||
           feature_picks_up_ringing_call(leg, caller, domain_id, dialled) ||
           feature_takes_over_own_trunk_call(leg, caller, domain_id, dialled) ||
           feature_connects_to_waiting_leg(leg, caller, domain_id, dialled) ||
           feature_runs_star_code(call_object, caller, domain_id, dialled);
}

// The owner is the extension on the leg itself, or else the one on the other leg of the same call,
// so a leg without an extension is judged by its partner. Without an owner or an account the
// answer is no. The owner may always take the leg; others need the right to watch the owner's
// dialogs.
bool may_take_over_leg(int leg, int account_id)
{
    int owner = legs.get(leg, column::ext).to_int();
    if (owner == 0)
        owner = legs.get(call_other_leg(legs.get(leg, column::ref).to_int(), leg), column::ext).to_int();
    if (owner == 0 || account_id == 0)
        return false;
    return owner == account_id || may_watch_dialog(owner, account_id);
}

// Moves new_leg out of its own call into call_object and joins it to partner_leg, which must
// already belong to call_object. The new leg's former call ends here, so callers must not route it
// any further.
void connect_leg_to_call(int call_object, int new_leg, int partner_leg)
{
    str new_id = legs.get(new_leg, column::id);
    str partner_id = legs.get(partner_leg, column::id);
    // Has to be read before `ref` is overwritten below; afterwards nothing leads back to the
    // former call.
    int former_call = legs.get(new_leg, column::ref).to_int();
    str type = cobjs.get(call_object, column::type);
    // Hunt and acd calls keep their type, their other legs and the partner's timeout here. Any
    // other call is reduced to the partner leg and becomes an attendant call.
    if (type != c_type_hunt && type != c_type_acd) {
        sns_clear_dialog_timeout(partner_id);
        hangup_other_legs(call_object, partner_leg);
        convert_to_attendant(call_object, partner_leg);
    }
    // The leg must change calls before the connect event and the final hangup: the event then
    // finds it in the new call, and ending the former call no longer concerns it.
    legs.set(new_leg, column::ref, str(call_object, 0), false, false);
    sns_set_dialog_cid(new_id, cobjs.get(call_object, column::to), cobjs.get(call_object, column::from), false);
    connect_legs(partner_id, new_id, true, false);
    set_leg_state(partner_leg, "connected");
    // No answer arrives from the network for this join, so a 200 event for the new leg is built by
    // hand and sent down the same path as a real answer.
    dialog_response_event answered;
    answered.call_id = new_id;
    answered.code = 200;
    dispatch_call_connect(answered);
    hangup_call(former_call, 486, reason_busy_here);
}
