// distribution/hunt_stages.cpp -- the stages of a hunt group: moving to the
// next stage, starting and stopping its members, the final destination.
#include "distribution/hunt.h"

#include <set>
#include <vector>

#include "accounts/account_fields.h"
#include "accounts/account_lookup.h"
#include "accounts/dial_plans.h"
#include "accounts/domains.h"
#include "accounts/number_forms.h"
#include "calls/call_ending.h"
#include "calls/call_resources.h"
#include "calls/call_segments.h"
#include "calls/command_builders.h"
#include "calls/ring_registrations.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "distribution/group_member_from.h"
#include "ivr/attendant.h"
#include "registrar/presence_publishing.h"
#include "registrar/registration_lookups.h"
#include "runtime/log.h"
#include "runtime/protocol_words.h"
#include "trunkcalls/outbound_call.h"

// The distinct blank-separated entries of a stage cell, in text order.
static std::set<str> stage_entries(const str& cell)
{
    std::set<str> entries;
    for (int i = 0; i < cell.length();) {
        while (i < cell.length() && cell.at(i) == ' ')
            i++;
        int from = i;
        while (i < cell.length() && cell.at(i) != ' ')
            i++;
        // Guards against trailing blanks: in "101 102 " the last round skips the blank, reaches
        // the end with `i` equal to `from` and inserts nothing.
        if (i > from)
            entries.insert(cell.substr(from, i - from));
    }
    return entries;
}

bool hunt::member_available(int account_id)
{
    return get_extension_field(account_id, column::dnd) != "true" && get_extension_field(account_id, column::cfa).empty();
}

str hunt::stage_duration(const str& cell)
{
    if (cell.empty() || cell.is_number())
        return cell;
    return "10";
}

void hunt::next_stage()
{
    if (check_redirection_loops(call)) {
        hangup_call(call, 482, "Loop Detected");
        return;
    }
    if (log_enabled(3, 7))
        log_message(3, 7, str::format("Hunt Group %s: Moving to next stage", get_account_name(group)), str::null);
    str melody = hunts.get(group_row, column::melody);
    bool active = false;
    if (state == hunt_stage0) {
        // Each branch advances the state before it starts members, so the call of next_stage at
        // the end continues from the new stage. If stages 1 and 2 reach nobody, one event runs
        // through stage0, stage1 and stage2 and rings the members of stage 3. The recursion is
        // bounded, as hunt_stage3 leads only to the final destination or to the refusal.
        state = hunt_stage1;
        active = start_members(hunts.get(group_row, column::st1_ext), str(), stage_duration(hunts.get(group_row, column::st1_dur)),
                               melody);
    } else if (state == hunt_stage1) {
        state = hunt_stage2;
        // The entries of the stage before go along so that members listed in both stages keep
        // ringing instead of being stopped and called again.
        active = start_members(hunts.get(group_row, column::st2_ext), hunts.get(group_row, column::st1_ext),
                               stage_duration(hunts.get(group_row, column::st2_dur)), melody);
    } else if (state == hunt_stage2) {
        state = hunt_stage3;
        active = start_members(hunts.get(group_row, column::st3_ext), hunts.get(group_row, column::st2_ext),
                               stage_duration(hunts.get(group_row, column::st3_dur)), melody);
    } else if (state == hunt_stage3) {
        // Only the first blank-separated word of the cell is used, since the call can be handed to
        // just one destination.
        str destination = normalize_phone_number(domain, hunts.get(group_row, column::st4_ext).field(0, ' '));
        if (destination.empty()) {
            if (log_enabled(3, 6))
                log_message(3, 6, "Hunt: Last stage, no destination", str::null);
            if (cobjs.get(call, column::state).empty())
                set_call_state(call, c_idle);
            hangup_busy();
            return;
        }
        route_to(destination);
        return;
    } else {
        if (log_enabled(3, 6))
            log_message(3, 6, str::format("Hunt: Unknown state %s", state), str::null);
        return;
    }
    // A stage without a reachable member is skipped within the same event.
    if (!active && call != 0)
        next_stage();
}

void hunt::mark_leg(int new_leg, const str& entry, int extension) const
{
    // With 0 the `ext` column is left as it is and only `party` is written.
    if (extension != 0)
        legs.set(new_leg, column::ext, str(extension, 0), true, true);
    // `party` holds the entry exactly as the stage cell spells it, because start_members compares
    // it with the entries of the previous stage to find the legs to stop.
    legs.set(new_leg, column::party, entry, true, true);
}

int hunt::start_entry(const str& entry, const str& from, const str& to, bool secure, const str& melody)
{
    // An entry that names no account in the domain is treated as a number and dialled out as an
    // outbound call.
    int member = find_account(domain, entry, false);
    int placed = 0;
    if (member == 0) {
        int result = start_outbound_call(placed, call, leg, group, entry, str(), dial_plan_first_preference);
        // The call now belongs to someone else. hand_over keeps this object from writing over it,
        // and start_members recognises the case by `call` being 0.
        if (result == outbound_handed_over) {
            hand_over();
            return 1;
        }
        if (result != outbound_placed)
            return 0;
        if (placed != 0)
            mark_leg(placed, entry, 0);
        return 1;
    }
    if (users.get(member, column::type) != "extensions") {
        if (log_enabled(3, 5))
            log_message(3, 5,
                        str::format("Hunt Group: Account %s cannot be included in hunt group in domain %s", entry,
                                    get_domain_name(domain)),
                        str::null);
        return 0;
    }
    // A member who fails this test is passed over entirely: neither the registered phones nor the
    // cell phones are tried.
    if (!member_available(member) || !extension_has_free_line(member, true, false))
        return 0;
    int started = 0;
    // The registrations are those of the account the member is redirected to, whereas
    // availability, free line and cell phones are taken from the listed member.
    std::set<int> found = find_subscriptions(redirect_target_account(member), str());
    if (!found.empty()) {
        std::vector<int> registrations(found.begin(), found.end());
        // Legs are counted, not members: two registered phones and one cell phone, all started,
        // give 3.
        for (int new_leg :
             ring_registrations(registrations, call, leg, from, to, 0, member, secure, melody, str(), false)) {
            mark_leg(new_leg, entry, 0);
            started++;
        }
    }
    if (get_extension_field(member, column::cell_hunt) == "true" && extension_cell_active(member)) {
        int cell_legs = 0;
        str confirmation = get_extension_field(member, column::cell_conn);
        for (int row : cells.select_rows(column::user, str(member, 0), 0x7fffffff, 0, false)) {
            // Reset for each cell phone so that the leg of the previous one cannot be taken for a
            // new leg and marked twice.
            placed = 0;
            if (start_outbound_call(placed, call, leg, group, cells.get(row, column::number), confirmation,
                                    dial_plan_first_preference) != outbound_placed ||
                placed == 0)
                continue;
            // Unlike the registration legs, this one gets the member's id in `ext`. on_connected
            // records it as the answering party, and on_failed uses it to find the confirmation
            // setting again when it changes trunks.
            mark_leg(placed, entry, member);
            cell_legs++;
        }
        if (cell_legs > 0)
            update_account_blf(member, 0);
        started += cell_legs;
    }
    return started;
}

bool hunt::start_members(const str& entries, const str& previous, const str& duration, const str& melody)
{
    // A stage can also end early through a failed leg, while its timer is still running. Cleared
    // here, the old timer cannot cut the new stage short.
    sns_clear_dialog_timeout(call_id);
    std::set<str> to_start = stage_entries(entries);
    std::set<str> to_stop = stage_entries(previous);
    // Removes the common entries from both sets. With "101 102" before and "102 103" now, 103 is
    // started, 101 is stopped and 102 is left alone. A common entry is not dialled again even if
    // its leg has already ended.
    for (auto it = to_start.begin(); it != to_start.end();) {
        if (to_stop.erase(*it) != 0)
            it = to_start.erase(it);
        else
            ++it;
    }
    bool active = false;
    for (int other : legs.select_rows(column::ref, str(call, 0), 0x7fffffff, 0, false)) {
        // The caller's own leg carries the same `ref` and must be neither stopped nor counted as a
        // ringing member.
        if (other == leg)
            continue;
        if (to_stop.count(legs.get(other, column::party)) != 0)
            hangup_leg(call, other, 486, c_busy);
        else if (legs.get(other, column::state) != "terminated")
            active = true;
    }
    if (to_start.size() > 3 && log_enabled(3, 3))
        log_message(3, 3,
                    str::format("Hunt group %s wants to add %d members", get_account_name(group), (int)to_start.size()),
                    str::null);
    str from = group_member_from(call, hunts.get(group_row, column::display), hunts.get(group_row, column::from_header));
    str to = cobjs.get(call, column::to);
    bool secure = legs.get(leg, column::sec) == "true";
    int started = 0;
    for (const str& entry : to_start) {
        started += start_entry(entry, from, to, secure, melody);
        // Once an entry has handed the call over, the remaining entries must not be started and no
        // timer may be armed. True keeps next_stage from going on.
        if (call == 0)
            return true;
    }
    if (log_enabled(3, 7))
        log_message(3, 7, str::format("Hunt group %s started %d calls", get_account_name(group), started), str::null);
    // The cell is in seconds and the timer in milliseconds, so "20" becomes "20000". Without a
    // duration no timer runs, and the stage lasts until an answer, a hang-up or the failure of its
    // last leg.
    if (!duration.empty())
        sns_set_dialog_timeout(call_id, str(duration.to_int() * 1000, 0), hunt_timer_next, str());
    return started > 0 || active;
}
