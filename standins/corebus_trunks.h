// standins/corebus_trunks.h -- stand-in for the trunk commands and the
// trunks' trusted addresses until the trunks land in corebus/: each command
// handler only logs that it was called; the trusted-address calls go to a
// hook table that tests set (nothing happens while a hook is null).
// Owns:    trunk_trust_calls.
// Lock:    srv_run_mutex, held by the caller (the command dispatcher, the
//          DNS routing of discovery messages).
// Runs on: the SIP worker and the SIP threads.
#pragma once

#include "runtime/str.h"

// Each gets the raw inner text of its command element.
void soap_setup_trunk(const str& content);
void soap_delete_trunk(const str& content);
void soap_reregister_trunk(const str& content);

struct trunk_trust_hooks {
    void (*add_to_trusted)(const str& trunk, const str& address);
    void (*finish_trusted_address)(const str& trunk);
};
extern trunk_trust_hooks trunk_trust_calls;

// Adds an address to the trusted source addresses of the named trunk (nothing
// when no trunk has that name). The address is either the key of one
// transport ("udp:192.0.2.1:5060", format_transport_address), when a discovery
// reached a sendable line, or an address with an optional port and no
// transport ("192.0.2.5:5060", "[2001:db8::5]:5060"), trusted on every
// transport, when it came from the host's A and AAAA answers.
void add_to_trusted(const str& trunk, const str& address);
// The discovery of the trunk's trusted addresses is over.
void finish_trusted_address(const str& trunk);
