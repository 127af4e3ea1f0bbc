// net/dns_sockets.h -- the UDP sockets of the DNS client and the way queries
// leave and answers come in.
// Owns:    dns_sockets (a small pool per family), dns_server_port, the
//          eventfd that wakes the SIP loop for a socket a query took.
// Lock:    dns_mutex guards the pool: the resolver takes, sends on and
//          releases sockets under it, and the SIP thread refreshes and reads
//          them under it (after srv_run_mutex). dns_server_port and the
//          eventfd's number are written before the threads run.
// Runs on: the SIP thread (open, refresh, read) and the resolver's callers
//          (take, send, release).
//
// An answer is believed when it carries a pending id and comes back to the
// socket its query left from, so a forger who cannot see the traffic has to
// guess the port as well as the 16-bit id. One port for the life of the
// process would leave only the id to guess (and the port open to a scan), so
// each query takes a socket of its family that no query has used since it was
// bound to a random port, and the SIP thread binds a used socket to a new
// random port once no pending query waits on it. With more queries pending
// than sockets, queries share sockets until the next refresh.
#pragma once

#include "net/udp.h"
#include "runtime/str.h"

// Sockets per family: enough for the few queries a call setup has pending at
// once; more would only cost descriptors.
constexpr int dns_sockets_per_family = 4;
// The pool: IPv4 sockets first, then IPv6 ones.
constexpr int dns_socket_count = 2 * dns_sockets_per_family;

struct dns_socket {
    UDP udp;
    bool used = false;      // a query went out on it since it was bound
    int queries = 0;        // pending queries that wait for their answer on it
};

extern dns_socket dns_sockets[dns_socket_count];

// The port of the name servers: 53, unless the environment variable
// PBX_DNS_PORT names another one (so tests can run a name server on a free
// high port of 127.0.0.1 listed by a fixture resolv.conf under PBX_HOST_ROOT).
extern int dns_server_port;
// Reads PBX_DNS_PORT into dns_server_port when it holds a port from 1 to 65535.
void dns_server_port_from_environment();

// Binds every socket of the IPv4 pool (ipv4) and of the IPv6 pool (ipv6) to
// the family's wildcard at a random port. Takes dns_mutex.
void dns_sockets_open(bool ipv4, bool ipv6);
// Closes the pool. Takes dns_mutex.
void dns_sockets_close();

// A socket for a new query to a server of the family (v6: IPv6), marked used
// and counted as waited on; -1 when the family has no open socket. dns_mutex held.
int dns_socket_take(bool v6);
// The query that took the socket has ended. dns_mutex held.
void dns_socket_release(int index);

// Sends the packet to dns_server_port of the server through the socket.
// dns_mutex held.
void send_dns_packet(int index, const str& server, const str& packet);

// The SIP thread's turn before it waits: binds used sockets that no query
// waits on to new random ports, and fills out_fds with the descriptor of each
// socket a query waits on (-1 for the others, and when closed). A socket no
// query waits on expects no answer, so the SIP loop leaves it out of its
// wait; a query that takes one posts dns_wake_fd, so the loop waits on it
// from its next pass. Without an eventfd every open socket is given, as the
// loop then has nothing that wakes it. Takes dns_mutex.
void dns_sockets_refresh(int (&out_fds)[dns_socket_count]);
// Readable once a query took a socket no query waited on; the SIP loop waits
// on it beside the sockets and clears it with dns_wake_clear. -1 when the
// kernel gave no eventfd. Opened by the first dns_sockets_open, kept for the
// life of the process.
int dns_wake_fd();
void dns_wake_clear();
// Reads one datagram from the socket and hands it to the resolver
// (dns_services.on_packet); nothing when none is waiting. Takes dns_mutex for
// the read and releases it before the resolver runs.
void dns_socket_read(int index);
