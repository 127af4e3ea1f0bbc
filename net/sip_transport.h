// net/sip_transport.h -- the transport of a SIP message, socket, connection or
// registration: none, UDP, TCP or TLS.
// Owns:    nothing; a value type of one int.
// Lock:    none.
// Runs on: any thread.
#pragma once

#include "runtime/str.h"

class sip_transport {
public:
    enum { none = 0, udp = 1, tcp = 2, tls = 3 };
    int value;

    sip_transport() : value(none) {}
    explicit sip_transport(int v) : value(v) {}
    // "udp", "tcp" or "tls" in any letter case; none for every other text.
    explicit sip_transport(const str& name);

    // "udp", "tcp", "tls", or str::null when not set (or out of range).
    str name() const;
    bool is_udp() const { return value == udp; }
    bool is_tcp() const { return value == tcp; }
    bool is_tls() const { return value == tls; }
    bool is_stream() const { return value == tcp || value == tls; }
    bool is_set() const { return value != none; }
    bool operator==(const sip_transport& other) const { return value == other.value; }
    bool operator!=(const sip_transport& other) const { return value != other.value; }
};

// The port SIP uses when a URI or Via names none: "5061" for the transport
// word "tls", "5060" for every other.
str sip_default_port(const str& transport_word);
