// media/call_port_slots.cpp -- allocation, lookup and release of the call
// port slots, and the links between ports that release undoes.
#include "media/call_port.h"
#include "media/call_port_hooks.h"
#include "media/call_port_names.h"
#include "runtime/log.h"
#include "runtime/protocol_words.h"
#include "sip/dialog_cseqs.h"

// Hands out the port slots in rotation, finds ports by Call-ID, tag or bus name, and takes them
// back. Allocation enters the port in call_port_map, where several ports may share a Call-ID, and
// moves the slot's generation on, so that names of its earlier dialogs stop resolving. Release
// undoes the links to listening and bridged ports first, then removes the map entry, clears the
// port and reports the end. The generation survives release: a freed slot still answers to its
// last name until it is allocated again, and callers that need a running port must ask for a live
// one.
int call_port_cursor = 0;

// The generation of each slot's latest dialog, and whether the slot has held
// one yet (its first dialog keeps generation 0).
static int slot_generations[call_port_slots];
static bool slot_used[call_port_slots];

static bool slot_is_valid(int slot)
{
    return slot >= 0 && slot < call_port_slots;
}

// The search starts at the cursor and goes round the table once, so a slot just freed is normally
// reused late. Returns -1 when no slot is free.
int allocate_call_port(const str& call_id, const str& local_tag)
{
    for (int tries = 0; tries < call_port_slots; tries++) {
        int slot = call_port_cursor;
        call_port_cursor = call_port_cursor + 1 == call_port_slots ? 0 : call_port_cursor + 1;
        call_port& cp = call_ports[slot];
        if (!call_port::is_free(cp))
            continue;
        // The second dialog of slot 3 gets generation 1 and the name 515, where the first was 3.
        // Counting here and not at release lets late events of an ended dialog still find its
        // name.
        if (slot_used[slot])
            slot_generations[slot] = (slot_generations[slot] + 1) % call_port_generation_wrap;
        slot_used[slot] = true;
        call_port_map.emplace(call_id, slot);
        cp.index = slot;
        cp.in_use = true;
        // Release finds the map entry and the CSeq counter by the port's own
        // Call-ID and tag: they hold from here, even when the dialog is
        // dropped before its settings are applied.
        cp.call_id = call_id;
        cp.local_party.set_tag(local_tag);
        new_dialog_cseq(call_id, local_tag);
        return slot;
    }
    return -1;
}

// One matching tag is enough, which finds a dialog whose remote tag is not known yet. Empty tags
// match nothing, so with both empty the result is -1.
int find_call_port(const str& call_id, const str& local_tag, const str& remote_tag)
{
    auto range = call_port_map.equal_range(call_id);
    for (auto it = range.first; it != range.second; ++it) {
        if (!slot_is_valid(it->second))
            continue;
        const call_port& cp = call_ports[it->second];
        if ((!local_tag.empty() && local_tag == cp.local_party.tag()) ||
            (!remote_tag.empty() && remote_tag == cp.remote_party.tag()))
            return it->second;
    }
    return -1;
}

int call_port_name(int slot)
{
    if (!slot_is_valid(slot))
        return slot;
    return slot + call_port_slots * slot_generations[slot];
}

// The name 1029 splits into slot 5 and generation 2, and resolves only while 2 is that slot's
// latest generation. Negative names are refused first, as their remainder would be a negative
// index.
int call_port_slot_of_name(int name)
{
    if (name < 0 || name / call_port_slots >= call_port_generation_wrap)
        return -1;
    int slot = name % call_port_slots;
    return slot_generations[slot] == name / call_port_slots ? slot : -1;
}

void reset_call_port_names()
{
    for (int slot = 0; slot < call_port_slots; slot++) {
        slot_generations[slot] = 0;
        slot_used[slot] = false;
    }
}

// A name has at most 9 significant digits; more could wrap round (in 32
// bits) to a name in use.
static bool names_a_port(const str& text)
{
    // Leading zeros are not counted, so 000515 has three digits. The highest name, 536870911, has
    // nine, and any nine digits fit a 32-bit int.
    int digits = 0;
    for (int i = 0; i < text.length(); i++) {
        int c = text.at(i);
        if (c >= '1' && c <= '9')
            digits++;
        else if (c == '0' && digits > 0)
            digits++;
    }
    return digits <= 9;
}

// A text that is a number is taken as a name and never looked up as a Call-ID. The slot returned
// may already be free.
int find_call_port_index(const str& text)
{
    if (text.is_number())
        return names_a_port(text) ? call_port_slot_of_name(text.to_int()) : -1;
    auto it = call_port_map.find(text);
    return it == call_port_map.end() ? -1 : it->second;
}

bool call_port_name_has_ended(const str& text)
{
    if (!text.is_number() || !names_a_port(text))
        return false;
    int name = text.to_int();
    if (name < 0)
        return false;
    int slot = name % call_port_slots;
    // With slot 3 at generation 2, the name 515 has ended. 1027 is the latest and 1539 is still to
    // come, so neither counts, even when the slot is free.
    return name / call_port_slots < slot_generations[slot];
}

int find_call_port_name(const str& text)
{
    if (text.is_number())
        return text.to_int();
    auto it = call_port_map.find(text);
    return it == call_port_map.end() ? -1 : call_port_name(it->second);
}

call_port* find_live_call_port(const str& text)
{
    int slot = find_call_port_index(text);
    // The name of a released dialog still resolves until its slot is reused, hence the test for a
    // free port.
    if (slot < 0 || slot >= call_port_slots || call_port::is_free(call_ports[slot]))
        return nullptr;
    return &call_ports[slot];
}

int find_live_call_port_slot(const str& text)
{
    call_port* cp = find_live_call_port(text);
    return cp ? cp->index : -1;
}

int call_port_map_size()
{
    return (int)call_port_map.size();
}

// An invalid slot leaves the peer as it was, so this cannot clear it; update_peer can.
void call_port::set_peer(call_port& port, int slot)
{
    if (slot_is_valid(slot))
        port.peer = slot;
}

// Two or more destinations leave no single peer, just as none does.
void call_port::update_peer(call_port& port)
{
    port.peer = port.rtp_destinations.size() == 1 ? *port.rtp_destinations.begin() : -1;
}

// Other ports may be stored under the same Call-ID, so the entry is picked by its slot as well.
static void erase_map_entry(const str& call_id, int slot)
{
    auto range = call_port_map.equal_range(call_id);
    for (auto it = range.first; it != range.second; ++it)
        if (it->second == slot) {
            call_port_map.erase(it);
            return;
        }
}

void call_port::release(int slot)
{
    if (!slot_is_valid(slot))
        return;
    call_port& cp = call_ports[slot];
    // Call-ID and tag are copied because clear wipes the port before remove_dialog_cseq needs
    // them.
    str call_id = cp.call_id;
    str local_tag = cp.local_party.tag();
    // The loop erases from cp.listeners, so it walks a copy.
    std::set<int> listening = cp.listeners;
    for (int l : listening) {
        if (!slot_is_valid(l))
            continue;
        call_port& lp = call_ports[l];
        if (log_enabled(2, 5))
            log_message(2, 5, str::format("Monitored call on %s ended", format_arg(lp.call_id)), str::null);
        cp.listeners.erase(l);
        close_channel(lp, slot, channel_listener);
        call_port::hangup(l, hangup_reason_bye);
    }
    cp.listeners.clear();
    for (int d : cp.rtp_destinations) {
        if (!slot_is_valid(d))
            continue;
        call_port& dp = call_ports[d];
        // The bridge is undone from the other side too: its channel fed by this slot, its link
        // back, then its peer, which is worked out from the destinations left.
        close_channel(dp, slot, channel_destination);
        dp.rtp_destinations.erase(slot);
        update_peer(dp);
        // Nothing may feed it any more: it cannot stay in pass-through for us.
        if (!is_free(dp))
            update_passthrough(dp);
    }
    cp.rtp_destinations.clear();
    erase_map_entry(call_id, slot);
    clear(cp);
    remove_dialog_cseq(call_id, local_tag);
    // Sent after the port is cleared. The generation has not moved, so call_port_name still gives
    // the name of the dialog that ended.
    if (call_port_events.dialog_end)
        call_port_events.dialog_end(slot);
}
