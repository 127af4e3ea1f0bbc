// net/host_network.h -- the host's own network facts and the choice of our own
// address towards a destination.
// Owns:    ip_routes, ip_adr_cache, host_mac_addresses, host_dns_servers,
//          host_dns_search (all below, in host_network.cpp).
// Lock:    mutex_ip guards all of them; every function takes it itself except
//          add_dns_server, whose caller holds it.
// Runs on: read at start-up (before the threads); the lookups from any thread.
//
// Host files are read through read_host_file (PBX_HOST_ROOT). Changes to the
// routing setting, the interfaces or the resolver take effect at the next start.
#pragma once

#include <list>

#include "runtime/mutex.h"
#include "runtime/str.h"

extern mutex mutex_ip;

// Entries of the own-address cache before it is emptied and filled anew. Every
// peer address gets an entry, and a peer on IPv6 can send from as many
// addresses as its /64 holds; far more than a system has peers, and an
// emptied cache costs only a route search or a probe per destination.
constexpr int ip_adr_cache_max = 4096;

// One entry of the setting ip_routing_list (network/mask/local).
struct ip_route {
    str network;    // the network address already ANDed with the mask
    str mask;       // the mask as raw address bytes
    str local;      // our own address towards that network
};

// Start-up, before the threads: routes from the setting ip_routing_list,
// hardware addresses of the interfaces of /proc/net/dev, name servers and search
// domain of /etc/resolv.conf. Without a name server, FEC0:0:0:FFFF::1..3 (IPv6
// on) and 127.0.0.1 (IPv4 on) are used. The start-up passes its switches
// system_ipv4 and system_ipv6.
void read_host_network_config(bool system_ipv4, bool system_ipv6);

// Appends unless an equal entry is there; mutex_ip held by the caller.
void add_dns_server(const str& adr);
std::list<str> get_dns_servers();
str get_dns_search_domain();
std::list<ip_route> get_ip_routes();

// Our own raw address towards a destination: cache, then routes, then a UDP
// socket connected towards it (no datagram sent). Empty when none is found.
// An answer found is cached; a full cache (ip_adr_cache_max) is emptied first.
str get_local_ip_for(const str& destination);
// Cache or routes only; fallback otherwise (and for an empty or all-zero destination).
str select_local_address(const str& destination, const str& fallback);
void reset_ip_adr_cache();
int ip_adr_cache_size();

// "001122AABBCC 001122DDEEFF": 12 upper-case hex digits each, in order.
str get_mac_addresses();
// A neighbour's hardware address from /proc/net/arp as 12 upper-case hex digits,
// or empty.
str lookup_arp_mac(const str& adr);
