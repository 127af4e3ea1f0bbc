// ivr/attendant_cells.cpp -- an extension's cell phones (whether they ring
// with the phones, their night switch), calls dialled with the cell-phone
// or the intercom code, and a call that reaches an auto attendant from an
// extension's cell phone.
#include <set>
#include <vector>

#include "accounts/account_fields.h"
#include "accounts/account_lookup.h"
#include "accounts/caller_identity.h"
#include "accounts/date_texts.h"
#include "accounts/languages.h"
#include "accounts/number_forms.h"
#include "accounts/timezones.h"
#include "calls/call_ending.h"
#include "calls/call_resources.h"
#include "calls/call_segments.h"
#include "calls/calls.h"
#include "calls/command_builders.h"
#include "calls/ring_registrations.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "ivr/attendant.h"
#include "ivr/extension_helpers.h"
#include "ivr/service_flag_schedule.h"
#include "ivr/service_flags.h"
#include "registrar/registration_lookups.h"
#include "runtime/log.h"
#include "runtime/protocol_words.h"
#include "runtime/time.h"
#include "sip/name_addr.h"
#include "sip/provisioning_hooks.h"

// The cell_night field picks one of three rules. "specify" checks the extension's own weekly
// hours, a number names a service flag, and anything else, an empty field included, leaves the
// cell phones active around the clock.
bool extension_cell_active(int account_id)
{
    str night = get_extension_field(account_id, column::cell_night);
    if (night == "specify") {
        // The schedule is compared with local time in the account's own time zone, so one moment
        // can be inside the hours of one extension and outside those of another.
        str date = format_local_date_time((uint32_t)(walltime_now().ms / 1000), get_account_timezone(account_id));
        auto hours = [&](const char* column) { return get_extension_field(account_id, column); };
        return !is_outside_schedule(date, hours("hours_holiday"), hours("hours_sun"), hours("hours_mon"),
                                    hours("hours_tue"), hours("hours_wed"), hours("hours_thu"), hours("hours_fri"),
                                    hours("hours_sat"));
    }
    // The flag works as a night switch: the cell phones ring while its state reads "false", and
    // any other state silences them.
    if (night.is_number())
        return get_service_flag_state(night.to_int()) == "false";
    return true;
}

// Both outputs are filled before the later checks run, so they can hold rows and a time even when
// the result is false. Callers must go by the return value, not by whether the vector is empty.
bool cells_to_ring(int call_object, int domain_id, int account_id, std::vector<int>& out_cell_rows,
                   str& out_cell_time)
{
    out_cell_rows = cells.select_rows(column::user, str(account_id, 0), 0x7fffffff, 0, false);
    out_cell_time = get_extension_field(account_id, column::cell_time);
    if (out_cell_rows.empty() || out_cell_time.empty())
        return false;
    name_addr from(cobjs.get(call_object, column::from));
    // The caller's number is put into global form with the domain's rules before the cell phone
    // lookup. Without a match on this extension's own cell, someone calling their own extension
    // from the cell would have that same cell rung.
    str caller = to_global_number_for_domain(domain_id, from.uri().user());
    if (!caller.empty() && find_user_by_cell(domain_id, caller) == account_id) {
        if (log_enabled(3, 7))
            log_message(3, 7, "Attendant: No forking to the cell phone because call comes from that number",
                        str::null);
        return false;
    }
    return extension_cell_active(account_id);
}

// Returns true only with target set to an existing account. On false the state is already
// att_not_existing, so the caller has nothing left to do but return.
bool attendant::start_coded_call(const str& dialled)
{
    begin_attempt(dialled);
    target = find_account(domain, dialled, false);
    if (target == 0) {
        set_state(att_not_existing);
        return false;
    }
    return true;
}

// The extension has no line free (with a `lines` limit, any call counts):
// the busy handling; true when it took the call.
bool attendant::coded_call_busy()
{
    if (extension_has_free_line(target, true, true))
        return false;
    if (log_enabled(3, 5))
        log_message(3, 5, str::format("Extension %s has already maximum number of calls", number), str::null);
    on_busy();
    return true;
}

void attendant::on_route_cell(const str& dialled)
{
    if (!start_coded_call(dialled))
        return;
    // To is rewritten before the busy and do-not-disturb checks, so whatever handling those start
    // already sees the target's name and address.
    str to = get_account_name_addr(target, str());
    cobjs.set(call, column::to, to, false, false);
    sns_set_dialog_cid(call_id, to, cobjs.get(call, column::from), false);
    if (coded_call_busy())
        return;
    if (extension_is_dnd(target, legs.get(leg, column::ext).to_int())) {
        on_unavailable();
        return;
    }
    std::vector<int> rows = cells.select_rows(column::user, str(target, 0), 0x7fffffff, 0, false);
    if (rows.empty()) {
        on_unavailable();
        return;
    }
    // Each cell phone of the extension gets its own call. Neither extension_cell_active nor
    // cells_to_ring is asked here, so dialling the code reaches the cells outside their hours as
    // well.
    for (int row : rows)
        call_cell_phone(cells.get(row, column::number));
}

void attendant::on_route_intercom(const str& dialled)
{
    // The order of the two tests matters: coded_call_busy works on target, which start_coded_call
    // sets, and is skipped when no account was found.
    if (!start_coded_call(dialled) || coded_call_busy())
        return;
    int caller_extension = legs.get(leg, column::ext).to_int();
    if (extension_is_dnd(target, caller_extension)) {
        on_unavailable();
        return;
    }
    std::set<int> found = find_subscriptions(redirect_target_account(target), str());
    std::vector<int> registrations(found.begin(), found.end());
    if (registrations.empty()) {
        on_unavailable();
        return;
    }
    // Unlike the cell phone code, this sets To only once there is a registration to ring.
    str to = get_account_name_addr(target, cobjs.get(call, column::to));
    cobjs.set(call, column::to, to, false, false);
    ring_registrations(registrations, call, leg, cobjs.get(call, column::from), to, 0, target,
                       legs.get(leg, column::sec) == "true", intercom_alert_info((int)registrations.size()),
                       caller_extension != 0 ? get_extension_field(caller_extension, column::picture) : str(), false);
    // The noise prompt of this state is started again by on_eof each time it ends, so the caller's
    // side keeps playing until the state changes.
    set_state(att_noise);
}

// Only a single registration is told to answer by itself. With two or more, auto-answer would let
// several phones pick up the same call, so they ring like an internal call.
str intercom_alert_info(int registrations)
{
    return registrations == 1 ? auto_answer_ringtone() : default_internal_ringtone();
}

// True means that the cell phone menu has taken over the call; false lets the caller be handled as
// usual. A false result can still leave target or the call's language set, because both are
// written before the last checks.
bool attendant::call_from_cell()
{
    if (!legs.get(leg, column::ext).empty())
        return false;
    str caller = caller_number();
    if (caller.empty())
        return false;
    int owner = find_user_by_cell(domain, caller);
    if (owner == 0)
        return false;
    target = owner;
    if (get_extension_field(owner, column::mb_pin).empty())
        return false;
    // A language already chosen for the call is kept; the owner's web language only fills an empty
    // one.
    if (cobjs.get(call, column::lang).empty())
        cobjs.set(call, column::lang, get_account_web_language(owner), false, false);
    if (get_extension_field(owner, column::no_vpa) == "true") {
        if (log_enabled(3, 7))
            log_message(3, 7,
                        str::format("Received call from cell phone %s, but VPA is turned off for extension %s", caller,
                                    get_account_address(owner)),
                        str::null);
        return false;
    }
    // Known only by its caller ID, which can be forged: the leg carries the
    // extension's identity but not its rights.
    legs.set(leg, column::ext, str(owner, 0), false, false);
    legs.set(leg, col_ext_cid, "true", true, false);
    arm_hangup_timer();
    set_call_state(call, c_connected);
    if (log_enabled(3, 7))
        log_message(3, 7, str::format("Received call from cell phone %s, extension %s", caller, get_account_address(owner)),
                    str::null);
    // The state comes last because its prompt is built from target, which has to be the owner by
    // then.
    set_state(att_cell_calling);
    return true;
}
