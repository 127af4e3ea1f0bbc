// net/dns_sockets.h -- the two UDP sockets of the DNS client and the way queries
// leave and answers come in.
// Owns:    dns_port4, dns_port6, dns_server_port.
// Lock:    srv_run_mutex for the sockets (the SIP thread opens and reads them);
//          the resolver sends under dns_mutex. dns_server_port is written
//          before the threads run.
// Runs on: the SIP thread (open, read) and the resolver's callers (send).
#pragma once

#include "net/udp.h"
#include "runtime/str.h"

extern UDP dns_port4;
extern UDP dns_port6;

// The port of the name servers: 53, unless the environment variable
// PBX_DNS_PORT names another one (so tests can run a name server on a free
// high port of 127.0.0.1 listed by a fixture resolv.conf under PBX_HOST_ROOT).
extern int dns_server_port;
// Reads PBX_DNS_PORT into dns_server_port when it holds a port from 1 to 65535.
void dns_server_port_from_environment();

// Opens dns_port4 on the IPv4 wildcard (ipv4) and dns_port6 on the IPv6
// wildcard (ipv6), both at a kernel-chosen port, with failure reporting.
void dns_sockets_open(bool ipv4, bool ipv6);
void dns_sockets_close();

// Sends the packet to dns_server_port of the server: a 16-byte address through
// dns_port6, any other through dns_port4.
void send_dns_packet(const str& server, const str& packet);

// Reads one datagram from the socket and hands it to the resolver
// (dns_services.on_packet); nothing when none is waiting.
void dns_port_read(UDP& socket);
