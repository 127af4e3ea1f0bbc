// sip/sip_connection.cpp -- the stream connection object, its units and its map.
#include "sip/sip_connection.h"

#include "net/access_list.h"
#include "net/stream_framing.h"
#include "net/stun_sip.h"
#include "runtime/log.h"
#include "runtime/protocol_words.h"
#include "sip/receive_filter.h"

std::map<str, sip_connection> sip_connections;
int sip_connection::objects = 0;

namespace {

const int stun_header_size = 20;
const str crlf("\r\n");
const char ping[] = "\r\n\r\n";

bool is_keep_alive_byte(char b)
{
    return b == ' ' || b == '\r' || b == '\n';
}

// The length of the STUN message at the head of the buffer; 0 while more bytes
// are needed to tell or to complete it; -1 when the head is no STUN message.
// A head of 0 or 1 that may still become one waits, since the SIP framer would
// skip its NUL as filler and lose the message.
int stun_unit_length(const str& buffer)
{
    int first = buffer.at(0);
    if (first > 1)
        return -1;
    if (buffer.length() < 2)
        return 0;
    if (buffer.at(1) == 0)
        return -1;
    if (buffer.length() < stun_header_size)
        return 0;
    return stun_header_size + stun_read_u16(buffer, 2);
}

// The connection under name when it is still the object given: a receiver of
// a unit may have closed it, or put another one under the same name.
bool still_open(const str& name, const sip_connection* c)
{
    auto found = sip_connections.find(name);
    return found != sip_connections.end() && &found->second == c;
}

// Consumes the keep-alive bytes at the head of the buffer. Each CR LF CR LF in
// a row is a ping (RFC 5626 4.4.1), answered with one CR LF on an outbound
// flow only: other peers send blank lines as NAT keep-alives and expect no answer.
void consume_keep_alives(sip_connection& c)
{
    const char* p = c.buffer.data();
    int n = 0;
    int pongs = 0;
    while (n < c.buffer.length() && is_keep_alive_byte(p[n])) {
        if (p[n] == ping[c.ping_progress])
            c.ping_progress++;
        else
            c.ping_progress = p[n] == '\r' ? 1 : 0;
        if (c.ping_progress == 4) {
            c.ping_progress = 0;
            pongs++;
        }
        n++;
    }
    if (n == 0)
        return;
    c.buffer = c.buffer.substr(n);
    c.last_activity = rtimestamp::now();
    for (int i = 0; i < pongs && c.outbound_flow; i++)
        c.write(crlf);
}

// Cuts a whole unit (with the filler before it) off the head of the buffer.
void consume_unit(sip_connection& c, int length)
{
    c.buffer = c.buffer.substr(length);
    c.ping_progress = 0;
    c.last_activity = rtimestamp::now();
}

// A tunnel packet speaks for other parties, so only a peer trusted by name
// may send one: a white entry of the access list, or a TLS client whose
// certificate verified.
bool may_carry_tunnels(const sip_connection& c)
{
    if (access_list_white_covers(c.tcp.get_peer().adr))
        return true;
    return c.tls_active && !c.session.client_certificate_domain().empty();
}

str tunnel_transport_name(int protocol)
{
    switch (protocol) {
    case 1:
        return c_udp;
    case 2:
        return c_tcp;
    case 3:
        return c_tls;
    default:
        return str::null;
    }
}

} // namespace

sip_connection::sip_connection(const TCP& socket, sip_transport t)
    : tls_active(t.is_tls()), tcp(socket), idle_timeout(sip_connection_accepted_timeout), outbound_flow(false),
      ping_progress(0), messages(0)
{
    objects++;
}

sip_connection::sip_connection(const sip_connection& other)
    : name(other.name), buffer(other.buffer), tls_active(other.tls_active), session(other.session), tcp(other.tcp),
      idle_timeout(other.idle_timeout), registrations(other.registrations), last_activity(other.last_activity),
      outbound_flow(other.outbound_flow), ping_progress(other.ping_progress), messages(other.messages)
{
    objects++;
}

sip_connection::~sip_connection()
{
    objects--;
}

int sip_connection::on_data(sip_connection& c, const str& bytes)
{
    c.buffer.append(bytes);
    // Copies: a receiver may close the connection.
    const str name = c.name;
    const ip_adr peer = c.tcp.get_peer();
    const str transport = c.transport_name();
    for (;;) {
        consume_keep_alives(c);
        if (c.buffer.empty())
            return stream_open;
        // A STUN message still arriving waits: its bytes may hold a blank
        // line that the SIP framer would take for the end of a head.
        int stun = stun_unit_length(c.buffer);
        if (stun == 0 || stun > c.buffer.length())
            return stream_open;
        if (stun > 0) {
            str message = c.buffer.left(stun);
            consume_unit(c, stun);
            c.on_stun(message);
            continue;
        }
        if (is_tunnel_packet(c.buffer)) {
            str packet;
            int cut = tunnel_packet_cut(c.buffer, packet);
            if (cut < 0)
                return stream_bad_tunnel;
            if (cut == 0)
                return stream_open;
            consume_unit(c, packet.length());
            c.on_tunnel_packet(tunnel_packet(packet));
            if (!still_open(name, &c))
                return stream_open;
            continue;
        }
        str message;
        int framed = cut_complete_message(c.buffer, true, sip_stream_message_limit, message);
        if (framed == frame_bad)
            return stream_too_long;
        if (framed == frame_incomplete) {
            // Filler bytes (tabs, NULs) that no keep-alive rule consumes
            // count against the limit too.
            return c.buffer.length() > sip_stream_message_limit ? stream_too_long : stream_open;
        }
        consume_unit(c, skip_blanks(c.buffer) + message.length());
        c.messages++;
        receive_sip_packet(name, message, peer, transport);
        if (!still_open(name, &c))
            return stream_open;
    }
}

bool sip_connection::write(const str& data)
{
    if (!tls_active)
        return send(data);
    str wire = session.send(data);
    return wire.empty() || send(wire);
}

bool sip_connection::send(const str& bytes)
{
    return tcp.send(bytes);
}

void sip_connection::on_stun(const str& message)
{
    stun_message m(message);
    if (m.type != stun_binding_request) {
        if (log_enabled(1, 8))
            log_message(1, 8, str::format("STUN: Type %d not handled", m.type), str::null);
        return;
    }
    // Answered as on the SIP UDP sockets: a client behind NAT learns the
    // address this connection comes from.
    write(stun_binding_answer(m, tcp.get_peer()));
}

void sip_connection::on_tunnel_packet(const tunnel_packet& packet)
{
    if (!may_carry_tunnels(*this)) {
        if (log_enabled(1, 5))
            log_message(1, 5,
                        str::format("Tunnel packet on SIP connection %s dropped: the peer is not trusted to tunnel",
                                    name),
                        str::null);
        return;
    }
    if (!tunnel_packet_allowed(tcp.get_peer(), packet)) {
        if (log_enabled(1, 5))
            log_message(1, 5,
                        str::format("Tunnel packet on SIP connection %s from %s refused by the access list", name,
                                    ip_port_to_string(packet.peer)),
                        str::null);
        return;
    }
    str transport = tunnel_transport_name(packet.transport);
    if (transport.empty()) {
        if (log_enabled(0, 1))
            log_message(0, 1, "Unhandled tunnel protocol", str::null);
        return;
    }
    str socket = c_socket_tunnel;
    socket.append(name);
    messages++;
    receive_sip_packet(socket, packet.payload, packet.peer, transport);
}

str sip_connection::transport_name() const
{
    return tls_active ? c_tls : c_tcp;
}

int sip_connection_count()
{
    return (int)sip_connections.size();
}

int sip_connection_object_count()
{
    return sip_connection::objects;
}

bool sip_connection_local_address(const str& name, ip_adr& out)
{
    auto found = sip_connections.find(name);
    if (found == sip_connections.end())
        return false;
    out = found->second.tcp.get_local();
    return true;
}

bool sip_connection_set_outbound_flow(const str& name)
{
    auto found = sip_connections.find(name);
    if (found == sip_connections.end())
        return false;
    found->second.outbound_flow = true;
    return true;
}

bool sip_connection_raise_timeout(const str& name, int seconds)
{
    auto found = sip_connections.find(name);
    if (found == sip_connections.end())
        return false;
    if (seconds > found->second.idle_timeout)
        found->second.idle_timeout = seconds;
    return true;
}
