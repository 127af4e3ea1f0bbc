// sip/trunk_hooks.h -- the way from the SIP stack and the call legs,
// which sit below the bus, to the core's trunks (corebus/trunk.h): the
// trusted-address calls go to trunk_trust_calls, the trunk data a call leg
// binds to and the trunk's failure counter to trunk_leg_calls. While a hook
// is null nothing happens and no trunk exists, which
// is what the SIP and media tests rely on when they set their own.
// Filled:  by wire_hook_tables (frame/hook_wiring.cpp) with trunk_trust_entries
//          and trunk_leg_entries (corebus/corebus_hook_entries.h).
// Owns:    trunk_trust_calls, trunk_leg_calls.
// Lock:    srv_run_mutex, held by the caller (the DNS routing of discovery
//          messages, the call legs).
// Runs on: the SIP threads.
#pragma once

#include "net/ip_adr.h"
#include "runtime/str.h"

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

// What a call leg takes from its trunk when it is bound to it.
struct trunk_leg_binding {
    ip_adr local_address;   // empty: the sending interface's own address
    str icid_value;         // IcidValue of the charging vector
    str first_domain;       // the first of the trunk's Domains
    bool rfc_rtp = false;   // RfcRtp: no symmetric RTP
    bool analog_trunk = false;
    bool dtmf = false;      // in-band DTMF goes out as telephone-event
};

struct trunk_leg_hooks {
    bool (*find_binding)(const str& trunk, trunk_leg_binding& out_binding);
    void (*increase_service_access_fail_count)(const str& trunk);
    int (*service_access_fail_count)(const str& trunk);
    void (*reset_service_access_fail_count)(const str& trunk);
};
extern trunk_leg_hooks trunk_leg_calls;

// False when srvtrunks has no trunk of that name.
bool find_trunk_leg_binding(const str& trunk, trunk_leg_binding& out_binding);
// One more service-access failure of the trunk; nothing for an unknown name.
void increase_service_access_fail_count(const str& trunk);
// The trunk's count of failed service accesses, read and reset once a call
// over it rings; -1 while no trunk code answers.
int leg_service_access_fail_count(const str& trunk);
void leg_reset_service_access_fail_count(const str& trunk);
