// ivr/attendant_progress.cpp -- what the attendant does with the answers of
// the legs it rang: ringing, answer (and the screening question to the
// called party), failure, hang-up, the called party's keys; and the two
// entries that make a call an attendant call again.
#include "ivr/attendant.h"

#include <vector>

#include "accounts/account_fields.h"
#include "accounts/account_lookup.h"
#include "accounts/domains.h"
#include "calls/call_ending.h"
#include "calls/call_script_types.h"
#include "calls/call_segments.h"
#include "calls/calls.h"
#include "calls/command_builders.h"
#include "calls/dialled_strings.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "ivr/extension_helpers.h"
#include "registrar/call_type_publishing.h"
#include "registrar/presence_publishing.h"
#include "runtime/log.h"
#include "runtime/protocol_words.h"
#include "sip/name_addr.h"
#include "trunkcalls/outbound_call.h"
#include "trunkcalls/trunk_failover.h"

void attendant::on_ringing(const dialog_response_event& response)
{
    sns_set_dialog_timeout(response.call_id, str(), att_timer_timeout, str());
    if (!is_connected_state(cobjs.get(call, column::state)))
        set_call_state(call, c_alerting);
    if (state == att_noise)
        set_state(att_ringing);
}

bool attendant::on_connected(const dialog_response_event& response)
{
    sns_clear_dialog_timeout(response.call_id);
    int answering = find_leg_by_id(response.call_id);
    if (answering == 0)
        return true;
    if (state == att_ask3) {
        for (int other : legs.select_rows(column::ref, str(call, 0), 0x7fffffff, 0, false))
            if (other != answering && other != leg)
                hangup_leg(call, other, 1487, "Request Terminated");
        play_to_leg(answering, screening_prompt());
        set_state(att_ask4);
        return false;
    }
    set_state(att_connected);
    return true;
}

// A called leg placed through a trunk (a cell phone, a redirect) that the
// trunk's failover rule lets go on: the next dial-plan entry after the one
// that failed gets a new leg. False when no new leg was started.
bool attendant::fail_over(int failed, int code)
{
    int trunk = legs.get(failed, column::trunk).to_int();
    str number = legs.get(failed, column::number);
    if (trunk == 0 || !check_trunk_failover(trunk, code, number))
        return false;
    int placed = 0;
    if (start_outbound_call(placed, call, leg, target, number, get_extension_field(target, column::cell_conn),
                            legs.get(failed, column::prio).to_int()) != 0)
        return false;
    legs.set(placed, column::ext, str(target, 0), true, true);
    update_account_blf(target, 0);
    return true;
}

void attendant::on_failed(int code, const dialog_response_event& response, const str& contact)
{
    int failed = find_leg_by_id(response.call_id);
    if (failed == 0)
        return;
    if (fail_over(failed, code))
        return;
    // Other called legs still ring: only the last failure decides.
    if (legs.count_rows(column::ref, str(call, 0)) != 2)
        return;
    sns_clear_dialog_timeout(response.call_id);
    if (code >= 300 && code <= 399 && !contact.empty()) {
        sip_uri uri = name_addr(contact).uri();
        // The host must name the call's domain itself (no fallback to the
        // default domain); the user need not be an account: an outside
        // number goes through the dial plan by redirect.
        if (find_domain_exact(uri.host()) != domain) {
            on_unavailable();
            return;
        }
        int found = 0;
        int found_domain = 0;
        find_account_by_uri(uri, found, found_domain);
        int failed_extension = legs.get(failed, column::ext).to_int();
        str voicemail_code = domains.get(domain, column::code_govm);
        bool own_mailbox = found != 0 && found == failed_extension;
        bool voicemail = !voicemail_code.empty() && voicemail_code == uri.user();
        if ((own_mailbox || voicemail) && failed_extension != 0 && extension_has_mailbox(failed_extension)) {
            target = failed_extension;
            to_mailbox("user-busy");
            return;
        }
        redirect(uri.user());
        return;
    }
    if (code == 486)
        on_busy();
    else
        on_unavailable();
}

void attendant::on_hangup(bool primary)
{
    if (primary || state == att_connected) {
        delete_name_file();
        if (is_ringing_state(state))
            report_missed_call();
        hangup_call(call, 486, c_busy);
        return;
    }
    if (state == att_ask4)
        state = att_ask3;
}

void attendant::on_leg_eof(const str& leg_call_id)
{
    int called = find_leg_by_id(leg_call_id);
    if (called != 0 && state == att_ask4)
        play_to_leg(called, screening_prompt());
}

void attendant::on_leg_dtmf(const str& leg_call_id, const str& keys)
{
    int called = find_leg_by_id(leg_call_id);
    if (called == 0)
        return;
    if (keys.length() != 1) {
        if (log_enabled(3, 0))
            log_message(3, 0, str::format("Attendant: Received unknown DTMF %s", keys), str::null);
        return;
    }
    if (state != att_ask4)
        return;
    if (keys == "1") {
        delete_name_file();
        cancel_other_legs(call, leg, call_id, called, leg_call_id, false);
        set_state(att_connected);
    } else if (keys == "2") {
        if (!extension_has_mailbox(target))
            return;
        delete_name_file();
        to_mailbox("deflection");
    } else if (keys == "3") {
        delete_name_file();
        on_busy();
    }
}

void attendant::connect_to_number(const str& dialled, bool cell_check)
{
    begin_attempt(dialled);
    if (cell_check && call_from_cell())
        return;
    set_first_language();
    if (!dialled.empty()) {
        target = find_account(domain, dialled, false);
        screen_and_ring();
        return;
    }
    if (check_night_service())
        return;
    start_dialogue();
}

void attendant_convert(int call_object, int leg)
{
    set_call_type(call_object, 0, c_type_attendant);
    for (const char* column : {"is", "if", "i1", "i2", "i3", "i4", "i5", "i6", "i7"})
        cobjs.set(call_object, column, str(), false, false);
    cobjs.set(call_object, column::leg, str(leg, 0), false, false);
    sns_set_moh_file(legs.get(leg, column::id), str(), 0, -512);
}
