// net/sip_transport_standin.h -- stand-in for the SIP stack's transport values
// and its host/port splitting, until sip/ is built. The SIP stack's own
// sip_transport, get_host_part and get_port_part replace this file then; the
// behaviour here is theirs, so callers need not change.
// Owns:    nothing.
// Lock:    none.
// Runs on: any thread.
#pragma once

#include "runtime/str.h"

class sip_transport {
public:
    enum { udp = 1, tcp = 2, tls = 3 };
    int value;

    explicit sip_transport(int v) : value(v) {}
    // "udp", "tcp", "tls", or str::null for any other value.
    str name() const;
};

// Host of "host:port" or "[v6]:port": the text inside the brackets or before the
// first ":", trimmed of blanks, tabs, CR and LF; a text with neither ":" nor "]"
// comes back whole and untrimmed.
str get_host_part(const str& text);
// The trimmed text after the first ":" outside brackets; str::null when none.
str get_port_part(const str& text);
