// net/web_listeners.cpp -- the web listener list and the own web address.
#include "net/web_listeners.h"

#include "net/host_network.h"
#include "net/ip_adr.h"

// Keeps the web server's listening sockets and answers which address or port a peer should be
// told. The address query takes its port from the listeners and its host from the local IP for
// that peer; the two port queries go by the peer's address family.
std::list<http_listener> http_listeners;
unsigned http_listeners_generation = 0;

// The loop has no break, so the last matching listener sets the port, whatever its family. With
// HTTP on 8080 and no local IP for the peer, the result is "localhost:8080"; on 80 it is plain
// "localhost".
str get_own_web_address(str& out, const str& peer, bool https)
{
    // Without a listener of that kind the default port is named, not port 0.
    int default_port = https ? 443 : 80;
    int port = default_port;
    for (const http_listener& l : http_listeners)
        if (l.mode != connection_ldap && l.https == https)
            port = l.listener.get_port();
    str own = get_local_ip_for(peer);
    if (own.empty())
        out = port != default_port ? str::format("localhost:%d", port) : str("localhost");
    else if (port != default_port)
        out = ip_port_to_string(ip_adr(own, port));
    else
        out = ip_to_string(own, true);
    return out;
}

str get_own_web_port(str& out, bool https, const str& peer)
{
    out = str();
    for (const http_listener& l : http_listeners)
        if (l.mode != connection_ldap && l.https == https && l.listener.get_address().length() == peer.length()) {
            // Equal address lengths stand for the same family here.
            out = str::format("%d", l.listener.get_port());
            break;
        }
    return out;
}

str get_own_ldap_port(str& out, const str& peer)
{
    out = str();
    for (const http_listener& l : http_listeners)
        if (l.mode == connection_ldap && l.listener.get_address().length() == peer.length()) {
            out = str::format("%d", l.listener.get_port());
            break;
        }
    return out;
}
