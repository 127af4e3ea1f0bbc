// net/host_port.h -- the host and the port of a "host:port" text, as SIP
// addresses, connection names, listen lists and registrar settings write them.
// Owns:    nothing.
// Lock:    none.
// Runs on: any thread.
#pragma once

#include "runtime/str.h"

// Host of "host:port" or "[v6]:port": the text inside the brackets or before the
// first ":", trimmed of blanks, tabs, CR and LF; a text with neither ":" nor "]"
// comes back whole and untrimmed.
str get_host_part(const str& text);
// The trimmed text after the first ":" outside brackets; str::null when none.
str get_port_part(const str& text);
