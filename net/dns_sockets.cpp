// net/dns_sockets.cpp -- DNS client sockets.
#include "net/dns_sockets.h"

#include <cstdlib>

#include "net/dns_resolver.h"

UDP dns_port4;
UDP dns_port6;
int dns_server_port = 53;

void dns_server_port_from_environment()
{
    const char* text = getenv("PBX_DNS_PORT");
    if (text == nullptr)
        return;
    int port = str(text).to_int();
    if (port >= 1 && port <= 65535)
        dns_server_port = port;
}

void dns_sockets_open(bool ipv4, bool ipv6)
{
    if (ipv4)
        dns_port4.open(0, str((char)0, 4), true);
    if (ipv6)
        dns_port6.open(0, str((char)0, 16), true);
}

void dns_sockets_close()
{
    dns_port4.close();
    dns_port6.close();
}

void send_dns_packet(const str& server, const str& packet)
{
    UDP& socket = server.length() == 16 ? dns_port6 : dns_port4;
    socket.set(ip_adr(server, dns_server_port));
    socket.send(packet);
}

void dns_port_read(UDP& socket)
{
    str datagram;
    ip_adr sender;
    socket.receive(datagram, sender);
    if (!datagram.empty())
        dns_services.on_packet(datagram, sender);
}
