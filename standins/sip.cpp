// standins/sip.cpp -- the local URI of a SIP socket until sip/ owns it (see
// the header).
#include "standins/sip.h"

#include "runtime/log.h"
#include "runtime/protocol_words.h"
#include "sip/sip_connection.h"
#include "sip/sip_ports.h"

// Builds the local URI for a socket name, with placeholders where the address and port belong. The
// name is checked as a tunnel, a UDP socket or a connection, and only a connection adds a
// transport parameter.
sip_uri make_socket_uri(const str& socket_name)
{
    sip_uri uri;
    uri.set_scheme(c_sip);
    bool tunnel = socket_name.left(c_socket_tunnel.length()) == c_socket_tunnel;
    auto connection = sip_connections.find(socket_name);
    // A tunnel name passes on its prefix alone, without a lookup of the connection behind it.
    if (!tunnel && sip_udp_ports.count(socket_name) == 0 && connection == sip_connections.end()) {
        if (log_enabled(1, 4))
            log_message(1, 4, str::format("Socket %s not found", socket_name), str::null);
        return uri;
    }
    uri.set_host(str("{x-pre-adr}"));
    uri.set_port(str("{x-pre-port}"));
    if (!tunnel && connection != sip_connections.end())
        uri.set_param(c_transport, connection->second.tls_active ? c_tls : c_tcp);
    return uri;
}
