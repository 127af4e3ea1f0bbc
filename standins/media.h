// standins/media.h -- stand-in for the media path of the call ports until it
// lands: what a T.38 packet does to a call (fax relay) and
// the paging sockets. Each receive entry goes to a hook that tests set; while
// a hook is null the packet is read and dropped. The receive entries are
// static members of call_port (media/call_port.h) defined here.
// Owns:    call_port_calls.
// Lock:    srv_run_mutex, held by the callers.
// Runs on: the RTP thread; open_multicast_ports on main at start-up.
#pragma once

#include <cstdint>

#include "media/call_port.h"

struct call_port_hooks {
    void (*receive_t38)(call_port& port, const str& datagram, const ip_adr& sender, const rtimestamp& now);
};
extern call_port_hooks call_port_calls;

// Paging: opens no multicast socket yet.
void open_multicast_ports();

// What the offer and answer of a leg asks of work that lands later: fax
// relay takes descriptions while it is active. While a hook is null no fax
// answer is accepted.
struct call_port_offer_answer_hooks {
    void (*update_t38_peer)(call_port& port, const sdp& description);
    // True when the port answers the description with fax; then DialogDTMF "F".
    bool (*answer_t38)(call_port& port, const sdp& description);
};
extern call_port_offer_answer_hooks call_port_offer_answer_calls;

void call_port_update_t38_peer(call_port& port, const sdp& description);
bool call_port_answer_t38(call_port& port, const sdp& description);
