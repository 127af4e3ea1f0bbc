// media/port_media_relays.cpp -- the relay sockets of further media lines
// and what a port passes on to the ports it sends its media to: keys, advice
// of charge and text received by INFO, and keys to the application.
#include "media/call_port_hooks.h"
#include "media/leg_requests.h"
#include "media/port_media.h"
#include "runtime/log.h"

void set_relay_destination(passthrough_entry& relay, const ip_adr& address, bool force)
{
    if (!force && !relay.remote.adr.empty() && relay.remote.port != 0)
        return;
    if (log_enabled(2, 8))
        log_message(2, 8, str::format("Passthrough: Setting destination to %s", format_arg(ip_port_to_string(address))),
                    str::null);
    relay.remote = address;
    relay.socket.set(address);
}

void relay_open_latch(passthrough_entry& relay)
{
    relay.latch_start = rtimestamp();
    relay.latch_packets = 0;
}

bool is_valid_address(const ip_adr& address)
{
    return address.port != 0 && !address.adr.empty() && address.adr != str(0, 0, 0, 0);
}

// The live ports this port sends its media to.
template <typename action_t>
static void relays_each_destination(call_port& port, action_t action)
{
    for (int slot : port.rtp_destinations)
        if (slot >= 0 && slot < call_port_slots && !call_port::is_free(call_ports[slot]))
            action(call_ports[slot]);
}

void call_port_relay_info_text(call_port& port, const str& text)
{
    relays_each_destination(port, [&](call_port& dest) { call_port_send_text_info(dest, text); });
}

void call_port_relay_info(call_port& port, const str& body)
{
    relays_each_destination(port, [&](call_port& dest) { call_port_send_info(dest, body); });
}

void call_port_relay_dtmf_info(call_port& port, int key)
{
    // A peer that sends telephone-event has its keys relayed in the media.
    if (port.codec_map.codec_to_payload(codec_dtmf) >= 0)
        return;
    relays_each_destination(port, [&](call_port& dest) {
        if (dest.peer_caps.telephone_event)
            call_port_send_info_dtmf(dest, (int8_t)key);
    });
}

static char dtmf_event_key(int code)
{
    if (code >= 0 && code <= 9)
        return (char)('0' + code);
    if (code == 10)
        return '*';
    if (code == 11)
        return '#';
    if ((code >= '0' && code <= '9') || code == '#' || code == '*')
        return (char)code;
    if (code == 16)
        return 'R';
    if (code == 31)
        return 'S';
    if (code == 'F')
        return 'F';
    return 0;
}

void call_port_report_dtmf_event(call_port& port, int code)
{
    char key = dtmf_event_key(code);
    if (key != 0 && call_port_events.dialog_dtmf)
        call_port_events.dialog_dtmf(port.index, key);
}
