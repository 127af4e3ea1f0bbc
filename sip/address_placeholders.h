// sip/address_placeholders.h -- the address placeholders of stored SIP texts
// ("{x-pre-adr}", "{x-pre-port}", ...), replaced per transmission by our own
// address, port and transport toward the destination, and the address
// replacement map of the setting ip_replacement_list (an outside NAT address
// shown in place of a local one).
// Owns:    address_replacements, built once on first use under its own lock
//          and never rebuilt: a change of ip_replacement_list needs a restart.
// Lock:    replacements_mutex (address_placeholders.cpp) around the build and
//          the lookups; the expansion reads the SIP sockets under srv_run_mutex.
// Runs on: the SIP threads (printer) and the application (provisioning reads
//          replace_address under ctrl_run_mutex).
#pragma once

#include <map>

#include "runtime/str.h"
#include "net/sip_transport.h"

// The text with every placeholder replaced for a transmission toward the
// destination (raw address bytes) over the transport from the named socket.
// The scan resumes after each inserted value, so a value that itself holds a
// placeholder is left as it is. A placeholder word outside the table ends the
// expansion: it and the rest of the text stay unchanged.
str expand_address_placeholders(const str& text, const str& destination, sip_transport transport,
                                const str& socket_name);

// The replacement of an address text, or the text itself.
str replace_address(const str& address);
// Reads ip_replacement_list into the map (IPv4 keys only).
void build_address_replacements();
