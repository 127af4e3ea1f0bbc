// media/t38.cpp -- T.38 on a call port (see media/t38.h); the receive and
// step entries are members of call_port.
#include "media/t38.h"

#include "media/leg_requests.h"
#include "media/rtp_socket_changes.h"
#include "net/ip_families.h"
#include "runtime/lock_check.h"
#include "runtime/log.h"
#include "runtime/text_tools.h"

namespace {

// Each try takes another port number, so a number that cannot be bound costs one try and the tenth
// failure gives up.
const int t38_socket_tries = 10;
const int t38_packet_ms = 20;
// The window after an offer/answer in which a new source is followed.
const int t38_latch_packets = 10;
const int t38_latch_ms = 2000;

// Both address families share one port number, which lets local_t38_port name a single port for
// the description. When IPv4 opens and IPv6 then fails, the next try closes the IPv4 socket before
// taking another number; the closes after the loop do the same for the last try.
bool open_sockets(call_port& port)
{
    for (int tries = 0; tries < t38_socket_tries; tries++) {
        int p = next_rtp_port();
        port.t38_4.close();
        port.t38_6.close();
        if (system_ipv4 && !port.t38_4.open(p, rtp_bind_address(false), false))
            continue;
        if (system_ipv6 && !port.t38_6.open(p, rtp_bind_address(true), false))
            continue;
        for (UDP* u : {&port.t38_4, &port.t38_6})
            if (u->is_open())
                u->set_tos(port.tos);
        rtp_sockets_opened(port);
        return true;
    }
    port.t38_4.close();
    port.t38_6.close();
    return false;
}

int local_t38_port(call_port& port)
{
    return port.t38_4.is_open() ? port.t38_4.get_port() : port.t38_6.get_port();
}

bool is_t38_line(const m_line& line)
{
    return line.media == m_line::m_image && line.profile == m_line::m_udptl;
}

// The connection address of a media section, from its c= line.
str line_address(const m_line& line)
{
    // Counting from 0 and splitting at spaces, field 2 of "c=IN IP4 address" is the address.
    for (const str& a : line.attributes)
        if (a.at(0) == 'c')
            return a.field(2, ' ');
    return str::null;
}

// The length of the binary address picks the socket: 4 bytes for IPv4, 16 for IPv6. With any other
// length both sockets keep their destinations.
void set_destination(call_port& port)
{
    if (port.t38_peer.adr.length() == 4)
        port.t38_4.set(port.t38_peer);
    else if (port.t38_peer.adr.length() == 16)
        port.t38_6.set(port.t38_peer);
}

// The peer of a description: the session's address, then the address and
// port of its image/udptl line.
void take_peer(call_port& port, const sdp& description)
{
    port.t38_peer.clear();
    port.t38_peer.adr = string_to_ip(description.connection_address);
    for (const m_line& line : description.media) {
        if (!is_t38_line(line))
            continue;
        port.t38_peer.port = line.port.to_int();
        str address = line_address(line);
        // A c= line of the section overrides the session's address taken above.
        if (!address.empty())
            port.t38_peer.adr = string_to_ip(address);
    }
    set_destination(port);
}

// With ticks at 0 the next media step builds a new no-signal datagram, and the latch window opens
// again from now. next_seq, last_seq and history are kept, so the numbering runs on across a new
// offer/answer.
void restart_phase(call_port& port)
{
    port.t38.phase = 0;
    port.t38.ticks = 0;
    port.t38.latch_start = rtimestamp();
    port.t38.latch_packets = 0;
}

// Opens the sockets and turns T.38 on; false (logged) without sockets.
bool activate(call_port& port)
{
    if (!open_sockets(port)) {
        if (log_enabled(2, 1))
            log_message(2, 1, "Could not allocate T38 port!", str::null);
        return false;
    }
    // The station id starts as the local party's display name, or as the user part of its URI when
    // that name is empty.
    str station = port.local_party.display_name();
    if (station.empty())
        station = port.local_party.uri().user();
    port.t38.station_id = station.left(t38_station_id_cap);
    port.t38.active = true;
    port.packet_ms = t38_packet_ms;
    restart_phase(port);
    return true;
}

// Both limits must hold: ten accepted datagrams close the window even after 200 ms, and 2000 ms
// close it even if nothing came.
bool latch_window_open(const t38_state& s, const rtimestamp& now)
{
    if (s.latch_start.is_zero())
        return true;
    return s.latch_packets < t38_latch_packets && now.ms_since(s.latch_start) < t38_latch_ms;
}

} // namespace

void call_port_start_t38(call_port& port)
{
    expect_srv_run_mutex();
    // Testing active first keeps a second command from reopening the sockets and sending another
    // offer.
    if (port.t38.active || !activate(port))
        return;
    sdp& local = port.local_sdp;
    local.session_version = increment_number_text(local.session_version);
    m_line line;
    line.media = m_line::m_image;
    line.port = str(local_t38_port(port), 0);
    line.profile = m_line::m_udptl;
    line.formats.push_back(m_line::m_t38);
    line.attributes = {str("a=T38FaxVersion:0"), str("a=T38MaxBitRate:14400"),
                       str("a=T38FaxRateManagement:transferredTCF"), str("a=T38FaxUdpEC:t38UDPRedundancy")};
    // The image line replaces the whole media list, so the offer describes T.38 alone; this must
    // be done before the re-INVITE is sent.
    local.media.clear();
    local.media.push_back(line);
    call_port_send_invite(port);
}

bool call_port_answer_t38(call_port& port, const sdp& offer)
{
    expect_srv_run_mutex();
    // A port that is active already keeps its sockets and port number, and only the peer and the
    // answer are renewed.
    if (!port.t38.active && !activate(port))
        return false;
    take_peer(port, offer);
    for (const m_line& line : offer.media) {
        if (!is_t38_line(line))
            continue;
        // Starting from a copy keeps the offered formats and attributes in the answer; only the
        // port number becomes ours.
        m_line answer = line;
        answer.port = str(local_t38_port(port), 0);
        port.local_sdp.session_version = increment_number_text(port.local_sdp.session_version);
        port.local_sdp.media.clear();
        port.local_sdp.media.push_back(answer);
    }
    restart_phase(port);
    return true;
}

void call_port_update_t38_peer(call_port& port, const sdp& description)
{
    expect_srv_run_mutex();
    take_peer(port, description);
    restart_phase(port);
}

void call_port::receive_t38(call_port& port, const str& datagram, const ip_adr& sender, const rtimestamp& now)
{
    if (!port.t38.active)
        return;
    bool moved = sender != port.t38_peer;
    // The source is checked before decoding, because t38_decode advances last_seq: a stranger's
    // datagram outside the window must not make the peer's own ones look old.
    if (moved && !latch_window_open(port.t38, now))
        return;
    if (!t38_decode(port.t38, datagram))
        return;
    if (port.t38.latch_start.is_zero())
        port.t38.latch_start = now;
    if (port.t38.latch_packets < t38_latch_packets)
        port.t38.latch_packets++;
    // The peer moves only after the datagram has decoded, so stray data arriving within the window
    // does not redirect what the port sends.
    if (moved) {
        if (log_enabled(2, 6))
            log_message(2, 6, str::format("Receiving T.38 from %s", ip_port_to_string(sender)), str::null);
        port.t38_peer = sender;
        set_destination(port);
    }
    // Reached by accepted datagrams only; those dropped above do not count as reception.
    port.last_rx = now;
}

// Called once per media step. Between phase changes t38_next_packet returns the same datagram, so
// it is repeated with an unchanged sequence number.
void call_port::send_t38_step(call_port& port)
{
    str datagram = t38_next_packet(port.t38);
    if (datagram.empty())
        return;
    if (port.t38_4.is_open())
        port.t38_4.send(datagram);
    if (port.t38_6.is_open())
        port.t38_6.send(datagram);
}
