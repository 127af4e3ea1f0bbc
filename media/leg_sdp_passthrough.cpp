// media/leg_sdp_passthrough.cpp -- SDP pass-through: a description with other
// media than audio (video, image) that reaches a bridged port is handed on
// to the ports it sends to, with their own relay sockets in its media lines,
// and they offer it to their peers; the relay sockets carry those streams.
#include "media/leg_answers.h"
#include "media/leg_sdp.h"
#include "media/port_media.h"
#include "media/rtp_socket_changes.h"
#include "runtime/log.h"
#include "runtime/protocol_words.h"
#include "runtime/text_tools.h"
#include "sip/transactions.h"

namespace {

const int relay_socket_tries = 10;

bool passthrough_slot_is_live(int slot)
{
    return slot >= 0 && slot < call_port_slots && !call_port::is_free(call_ports[slot]);
}

// The port's relay socket of that kind, opened on a port of the RTP range
// when it is not open yet (family of the address it will serve). Null when
// no port could be had: the stream then has no relay.
passthrough_entry* relay_socket(call_port& port, int kind, int address_length)
{
    passthrough_entry& relay = port.passthrough[kind];
    if (relay.socket.is_open())
        return &relay;
    str wildcard('\0', address_length == 16 ? 16 : 4);
    for (int tries = 0; tries < relay_socket_tries; tries++) {
        if (relay.socket.open(next_rtp_port(), wildcard, false)) {
            relay.socket.set_tos(port.tos);
            relay_open_latch(relay);
            rtp_sockets_opened(port);
            return &relay;
        }
    }
    port.passthrough.erase(kind);
    return nullptr;
}

// The direction of a line is kept apart from its attributes when parsed;
// a description passed on must say it again.
void restore_directions(sdp& description)
{
    for (m_line& m : description.media)
        if (!m.direction.empty())
            m.attributes.push_back(m.direction);
}

void relay_media_line(call_port& port, m_line& line, const str& session_address)
{
    if (line.port.to_int() < 1)
        return;
    str address = session_address;
    line_connection_address(address, line.attributes);
    int kind = m_line_kind(line);
    if (address.empty() || kind == 0)
        return;
    if (passthrough_entry* own = relay_socket(port, kind, address.length())) {
        set_relay_destination(*own, ip_adr(address, line.port.to_int()), false);
        // A new offer/answer: the peer may send from a new place.
        relay_open_latch(*own);
    }
    for (int slot : port.rtp_destinations) {
        if (!passthrough_slot_is_live(slot))
            continue;
        if (passthrough_entry* other = relay_socket(call_ports[slot], kind, address.length()))
            line.port = str(other->socket.get_port(), 1);
    }
}

} // namespace

void call_port_take_passthrough_sdp(call_port& port, const sdp& description)
{
    port.passthrough_sdp = description;
    port.sdp_passthrough = port.sdp_passthrough == 2 ? 3 : 2;
    restore_directions(port.passthrough_sdp);
    str session_address = string_to_ip(port.passthrough_sdp.connection_address);
    for (m_line& line : port.passthrough_sdp.media)
        relay_media_line(port, line, session_address);
    set_sdp_connection(port.passthrough_sdp, str("{x-pre-adrs}"));
    for (int slot : port.rtp_destinations) {
        if (!passthrough_slot_is_live(slot))
            continue;
        call_ports[slot].sdp_passthrough = port.sdp_passthrough;
        call_port_send_session_update(call_ports[slot]);
    }
}

sdp call_port_passthrough_description(call_port& port)
{
    if (port.rtp_destinations.empty())
        return sdp(str());
    call_port& other = call_ports[*port.rtp_destinations.begin()];
    port.local_sdp.session_version = increment_number_text(port.local_sdp.session_version);
    call_port_note_passed_description(port);
    other.passthrough_sdp.session_id = port.local_sdp.session_id;
    other.passthrough_sdp.session_version = port.local_sdp.session_version;
    other.passthrough_sdp.user = str("-");
    other.passthrough_sdp.session_name = str("-");
    return other.passthrough_sdp;
}

void call_port_passthrough_rejected(call_port& port, const sip_packet& response)
{
    if (log_enabled(1, 5))
        log_message(1, 5, "Re-INVITE was rejected", str::null);
    port.sdp_passthrough = 0;
    for (int slot : port.rtp_destinations) {
        if (!passthrough_slot_is_live(slot))
            continue;
        call_port& other = call_ports[slot];
        other.sdp_passthrough = 0;
        if (!other.held_invite.method.empty())
            call_port_send_response(other, response.code, response.reason);
    }
}

void call_port_trying_for_passthrough(const sip_packet& request)
{
    send_packet(sip_packet(100, c_trying, request));
}
