// net/ip_adr.h -- the one address type of the system and its texts.
// Owns:    nothing: ip_adr is a value type, the functions keep no state.
// Lock:    none.
// Runs on: any thread.
//
// An address is raw bytes in a str: 4 in network order for IPv4, 16 for IPv6,
// empty for none. Texts appear only at the edges (settings, headers, log lines,
// map keys). Parsing never fails: a malformed text yields some address.
#pragma once

#include <netinet/in.h>

#include "runtime/str.h"

class ip_adr {
public:
    str adr;    // 4 or 16 raw bytes, or empty
    int port;   // host order, 0 when none

    ip_adr() : port(0) {}
    ip_adr(const str& address, int p) : adr(address), port(p) {}

    // Byte-for-byte: an IPv4 address never equals its IPv4-mapped IPv6 form.
    bool operator==(const ip_adr& other) const { return port == other.port && adr == other.adr; }
    bool operator!=(const ip_adr& other) const { return !(*this == other); }
    void clear()
    {
        adr.clear();
        port = 0;
    }
    int get_port() const { return port; }
};

// Raw bytes of an address text: dotted IPv4 (always 4 bytes) or IPv6 (16 bytes,
// or more for a text of more than eight groups); brackets are dropped.
str string_to_ip(const str& text);
// "1.2.3.4", "fe80::1" or, with brackets, "[fe80::1]"; "0.0.0.0" for any
// length other than 4 or 16.
str ip_to_string(const str& adr, bool brackets);
// "1.2.3.4:5060" or "[::1]:5060".
str ip_port_to_string(const ip_adr& a);
// "udp:1.2.3.4:5060" or "tls:[::1]:5061": the key of connections and trusted peers.
str format_transport_address(int transport, const ip_adr& a);

// True when adr matches an entry of a blank-separated list of addresses,
// "localhost" and prefixes (address/bits). A prefix matches only addresses of its
// own family: bits 0..32 for IPv4 entries, 0..128 for IPv6 entries.
bool ip_in_network_list(const str& adr, const str& list);

// False for address literals (dotted quads, IPv6 texts, anything in brackets).
bool is_host_name(const str& text);
bool is_ipv4_address(const str& text);

// Neither ever fails; an address of the wrong length gives the wildcard.
bool sockaddr_from_ip_adr4(const ip_adr& a, sockaddr_in& out);
bool sockaddr_from_ip_adr6(const ip_adr& a, sockaddr_in6& out);

// The socket address of either family by the address's length (16 bytes: IPv6);
// returns its length for bind, connect and sendto.
socklen_t sockaddr_from_ip_adr(const ip_adr& a, sockaddr_storage& out);

// True for an address of only zero bytes (the wildcards 0.0.0.0 and ::); false
// for the empty address.
bool ip_is_all_zero(const str& adr);

// The address and port of a socket address of either family; false (and out
// cleared) for another family or a short length.
bool ip_adr_from_sockaddr(const sockaddr_storage& sa, socklen_t length, ip_adr& out);
