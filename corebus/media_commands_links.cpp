// corebus/media_commands_links.cpp -- which legs exchange media, muting,
// conference mute and announcements, and MoveIVR (see the header).
#include <set>
#include <vector>

#include "corebus/bus_fields.h"
#include "corebus/media_commands.h"
#include "media/call_port_names.h"
#include "media/conference_mixer.h"
#include "media/port_media.h"
#include "media/rtcp.h"
#include "runtime/lock_check.h"
#include "runtime/log.h"

namespace {

const str ml_call_id = "CallID";
const str ml_add = "Add";
const str ml_sub = "Sub";
const str ml_mute = "Mute";
const str ml_conference = "Conference";
const str ml_name = "Name";
const str ml_from = "From";
const str ml_to = "To";

bool ml_slot_is_valid(int slot)
{
    return slot >= 0 && slot < call_port_slots;
}

} // namespace

void soap_connect_calls(const str& content)
{
    expect_srv_run_mutex();
    bus_fields fields(content);
    std::set<int> slots;
    for (const str& leg : fields.get_all(ml_call_id)) {
        int slot = find_call_port_index(leg);
        // All or nothing: a leg that ended meanwhile (its port free, or its
        // slot holding a later dialog) leaves every link as it was.
        bool ended = ml_slot_is_valid(slot) ? call_port::is_free(call_ports[slot]) : call_port_name_has_ended(leg);
        if (ended) {
            int name = ml_slot_is_valid(slot) ? call_port_name(slot) : leg.to_int();
            if (log_enabled(2, 5))
                log_message(2, 5, str::format("Connect calls: Call %d already disconnected", name), str::null);
            return;
        }
        if (!ml_slot_is_valid(slot))
            continue;
        slots.insert(slot);
    }
    for (int slot : slots) {
        std::set<int> others = slots;
        others.erase(slot);
        call_port_connect_ports(call_ports[slot], others);
        call_port::update_peer(call_ports[slot]);
        call_port_schedule_rtcp_update(call_ports[slot]);
    }
    for (int slot : slots)
        call_port::update_passthrough(call_ports[slot]);
}

void soap_change_rtp_dest(const str& content)
{
    expect_srv_run_mutex();
    bus_fields fields(content);
    call_port* cp = find_live_call_port(fields.get(ml_call_id));
    if (!cp)
        return;
    // A destination that ended is not linked: its slot's next dialog would
    // get this port's audio.
    for (const str& leg : fields.get_all(ml_add))
        call_port_add_rtp_destination(*cp, find_live_call_port_slot(leg));
    for (const str& leg : fields.get_all(ml_sub))
        call_port_remove_rtp_destination(*cp, find_call_port_index(leg));
    call_port::update_peer(*cp);
    call_port::update_passthrough(*cp);
    call_port_schedule_rtcp_update(*cp);
}

void soap_call_mute(const str& content)
{
    expect_srv_run_mutex();
    bus_fields fields(content);
    if (call_port* cp = find_live_call_port(fields.get(ml_call_id)))
        cp->muted = fields.get_exact_bool(ml_mute);
}

void soap_conf_mute(const str& content)
{
    expect_srv_run_mutex();
    bus_fields fields(content);
    auto it = confmixs.find(fields.get_conference_id(ml_conference));
    if (it != confmixs.end())
        it->second.muted = fields.get_exact_bool(ml_mute);
}

void soap_play_conference_annoucement(const str& content)
{
    expect_srv_run_mutex();
    bus_fields fields(content);
    auto it = confmixs.find(fields.get_conference_id(ml_conference));
    if (it != confmixs.end())
        it->second.add_announcement(fields.get(ml_name));
}

void soap_move_ivr(const str& content)
{
    expect_srv_run_mutex();
    bus_fields fields(content);
    int from = fields.get_int(ml_from);
    int to = fields.get_int(ml_to);
    if (!ml_slot_is_valid(from) || !ml_slot_is_valid(to))
        return;
    // A free target would carry timers and a conference seat into the next
    // call that takes the slot.
    if (call_port::is_free(call_ports[to]))
        return;
    call_port_move_ivr(call_ports[to], call_ports[from]);
}
