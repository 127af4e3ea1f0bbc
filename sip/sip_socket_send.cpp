// sip/sip_socket_send.cpp -- send on a named SIP socket (see the header).
#include "sip/sip_socket_send.h"

#include "net/tunnel_packet.h"
#include "runtime/log.h"
#include "runtime/protocol_words.h"
#include "sip/sip_connection.h"
#include "sip/sip_ports.h"

// Looks the name up among the UDP sockets first and otherwise takes it as a connection name,
// wrapping the message in a tunnel packet when the name carries the tunnel prefix. The count goes
// up right after the hand-over, without looking at how the send or write went.
int sip_transmit = 0;

void send_on_sip_socket(const str& name, const ip_adr& destination, const str& data, sip_transport transport)
{
    auto udp = sip_udp_ports.find(name);
    if (udp != sip_udp_ports.end()) {
        if (destination.port <= 0)
            return;
        udp->second.set(destination);
        udp->second.send(data);
        sip_transmit++;
        return;
    }
    str connection_name = name;
    str bytes = data;
    int prefix = c_socket_tunnel.length();
    if (name.left(prefix) == c_socket_tunnel) {
        tunnel_packet packet;
        packet.payload = data;
        packet.peer = destination;
        // A transport that is not a stream is entered in the packet as UDP, whatever its own value
        // is.
        packet.transport = transport.is_stream() ? transport.value : (int)sip_transport::udp;
        bytes = packet.encode();
        connection_name = name.substr(prefix);
    }
    auto c = sip_connections.find(connection_name);
    if (c == sip_connections.end()) {
        if (log_enabled(1, 3))
            log_message(1, 3, str::format("Could not send on socket %s", name), str::null);
        return;
    }
    c->second.write(bytes);
    sip_transmit++;
}
