// media/port_media_links.cpp -- which ports a port sends its media to, and
// the media mode that follows from everything the port does.
#include "media/port_media.h"
#include "runtime/lock_check.h"
#include "runtime/log.h"
#include "settings/settings.h"

// Keeps the set of slots a port sends its media to in step with the channels on the receiving
// ports, and decides whether packets may pass undecoded. Each slot entering or leaving the set has
// its channel opened or closed on the other port, so both ends agree. Connecting replaces the
// whole set, while adding and removing change one slot. The mode decision reads the size of that
// set along with the play, music, recording, hold and conference state.
static bool links_slot_is_valid(int slot)
{
    return slot >= 0 && slot < call_port_slots;
}

void call_port_connect_ports(call_port& port, const std::set<int>& slots)
{
    expect_srv_run_mutex();
    // Every slot is checked before a channel is touched, so one bad slot leaves the port as it was
    // rather than half connected.
    for (int slot : slots) {
        if (links_slot_is_valid(slot))
            continue;
        if (log_enabled(0, 1))
            log_message(0, 1, str::format("Attempt to send to port %s failed", str(slot, 1)), str::null);
        return;
    }
    // Both loops need the old set, so it is replaced only after them. Going from {3, 5} to {5, 9}
    // closes the channel on 3, opens one on 9 and leaves 5 undisturbed.
    for (int slot : port.rtp_destinations)
        if (!slots.count(slot))
            call_port::close_channel(call_ports[slot], port.index, channel_destination);
    for (int slot : slots)
        if (!port.rtp_destinations.count(slot))
            call_port::open_channel(call_ports[slot], port.index, channel_destination);
    port.rtp_destinations = slots;
}

void call_port_add_rtp_destination(call_port& port, int slot)
{
    if (!links_slot_is_valid(slot) || port.rtp_destinations.count(slot))
        return;
    call_port::open_channel(call_ports[slot], port.index, channel_destination);
    port.rtp_destinations.insert(slot);
}

void call_port_remove_rtp_destination(call_port& port, int slot)
{
    if (!links_slot_is_valid(slot) || !port.rtp_destinations.count(slot))
        return;
    call_port::close_channel(call_ports[slot], port.index, channel_destination);
    port.rtp_destinations.erase(slot);
}

// Nothing on the port needs its audio decoded: packets may pass unchanged.
static bool passthrough_candidate(const call_port& port)
{
    return port.play_text.empty() && port.moh.name.empty() && port.recordings.empty() && port.listeners.empty() &&
           !port.on_hold && port.conference == 0 && port.rtp_destinations.size() <= 1;
}

static int bound_channels(const call_port& port)
{
    int n = 0;
    // A channel with a negative source is unbound and does not count.
    for (const media_channel& ch : port.channels)
        if (ch.source >= 0)
            n++;
    return n;
}

void call_port::update_passthrough(call_port& port)
{
    if (get_setting(setting_allow_pass_through) == str("false"))
        return;
    // Mode 1 needs exactly one bound channel as well as an idle port; with none or two the mode is
    // 0.
    int mode = passthrough_candidate(port) && bound_channels(port) == 1 ? 1 : 0;
    if (mode == port.passthrough_mode)
        return;
    port.passthrough_mode = mode;
    if (mode == 0) {
        if (log_enabled(2, 7))
            log_message(2, 7, str::format("%s: Media-aware pass-through mode", port.call_id), str::null);
        call_port::start_media_clock();
        return;
    }
    if (log_enabled(2, 7))
        log_message(2, 7, str::format("%s: RTP pass-through mode", port.call_id), str::null);
}
