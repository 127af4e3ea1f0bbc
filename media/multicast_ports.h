// media/multicast_ports.h -- the send sockets of paging: one per configured
// local address, shared by every port in multicast mode, which sends each of
// its RTP packets to its group once through every socket of the group's
// address family.
// Owns:    multicast_ports4, multicast_ports6.
// Lock:    none for the lists themselves: they are filled on main before the
//          threads start and never changed after; sending and the RTP loop's
//          reads run under srv_run_mutex.
// Runs on: main (open_multicast_ports), the RTP thread (sending; the RTP loop
//          reads and drops whatever arrives on them).
//
// call_port::send_multicast (media/call_port.h) is defined in multicast_ports.cpp.
#pragma once

#include <vector>

#include "net/udp.h"

// In the order of the addresses of mcast_addresses. A socket whose bind
// failed stays in its list without a descriptor: sending on it fails silently.
extern std::vector<UDP> multicast_ports4;
extern std::vector<UDP> multicast_ports6;

// Opens the sockets once at start-up, after the settings are read. Without
// addresses: one socket on the any-address of each family the system uses.
// Otherwise one per blank-separated address, IPv6 for a 16-byte address and
// IPv4 for anything else (an address that does not convert binds the IPv4
// any-address). Port 0, non-blocking, no group joined, no multicast options.
void open_multicast_ports();
