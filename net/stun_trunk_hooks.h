// net/stun_trunk_hooks.h -- the trunks' side of STUN binding responses. The
// trunks sit above net/, so they register stun_trunks at start-up: a walk
// over srvtrunks that lists each trunk's last encoded binding request with the
// server it went to, and the entry of trunk::on_stun_response. Until they do,
// both hooks are null: no trunk is listed and every binding response is
// dropped, as one that matches no trunk.
// Filled:  by wire_hook_tables (frame/hook_wiring.cpp) with
//          stun_trunk_entries (corebus/corebus_hook_entries.h).
// Owns:    stun_trunks.
// Lock:    none of its own: the hooks are set once at start-up, before the
//          threads run; the walk runs with srv_run_mutex held by the SIP thread.
// Runs on: the SIP thread.
#pragma once

#include <list>

#include "net/ip_adr.h"
#include "net/stun_message.h"
#include "runtime/str.h"

struct stun_trunk_request {
    str trunk;          // the trunk's name, its key in srvtrunks
    str request;        // its last encoded binding request; empty before the first
    ip_adr server;      // the STUN server that request was sent to
};

struct stun_trunk_hooks {
    // One entry per trunk of srvtrunks, in map order.
    std::list<stun_trunk_request> (*trunk_requests)();
    // trunk::on_stun_response of the named trunk: takes MAPPED-ADDRESS as the
    // trunk's external address and port, stops its STUN retransmissions and
    // goes on with the trunk's start-up.
    void (*on_stun_response)(const str& trunk, const stun_message& response);
};

extern stun_trunk_hooks stun_trunks;

// The registered walk, or an empty list.
std::list<stun_trunk_request> srv_trunk_stun_requests();
// The registered response entry, or nothing.
void trunk_on_stun_response(const str& trunk, const stun_message& response);
