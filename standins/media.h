// standins/media.h -- stand-in for the media path of the call ports until it
// lands: what an RTP, RTCP or T.38 packet does to a call (jitter buffer, SRTP,
// transcoding, fax relay), what a music-on-hold stream does with a packet, how
// a pass-through stream follows its source, the paging sockets, and the
// hang-ups of a leg (the final request and the supervision timers). Each
// receive entry goes to a hook that tests set; while a hook is null the packet
// is read and dropped. The receive entries are static members of call_port
// (media/call_port.h) defined here, as are call_port::hangup,
// call_port::abs_hangup and call_port::rtp_hangup, which go to
// call_port_hangup_calls and only log while a hook is null.
// Owns:    call_port_calls, call_port_hangup_calls.
// Lock:    srv_run_mutex, held by the callers.
// Runs on: the RTP thread; open_multicast_ports on main at start-up.
#pragma once

#include <cstdint>

#include "media/call_port.h"

struct call_port_hooks {
    void (*receive_rtp)(call_port& port, const str& datagram, const ip_adr& sender, const rtimestamp& now,
                        uint32_t kernel_time);
    void (*receive_rtcp)(call_port& port, const str& datagram, const ip_adr& sender, const rtimestamp& now);
    void (*receive_t38)(call_port& port, const str& datagram, const ip_adr& sender, const rtimestamp& now);
    void (*moh_rtp_receive)(moh_rtp& stream, const str& datagram, const ip_adr& sender);
};
extern call_port_hooks call_port_calls;

struct call_port_hangup_hooks {
    void (*hangup)(int slot, const str& reason);
    void (*abs_hangup)(int slot);
    void (*rtp_hangup)(int slot);
};
extern call_port_hangup_hooks call_port_hangup_calls;

void moh_rtp_receive(moh_rtp& stream, const str& datagram, const ip_adr& sender);
// Paging: opens no multicast socket yet.
void open_multicast_ports();

// What the transactions ask of a call port whose final INVITE response was
// never acknowledged; the call leg code will own these. Nothing happens (and
// the port counts as not connected) while a hook is null.
struct call_port_timeout_hooks {
    bool (*connected)(int index);
    void (*on_transaction_timeout)(int index);
};
extern call_port_timeout_hooks call_port_timeout_calls;

// True when the port's call was answered (it has a connect time).
bool call_port_connected(int index);
// The port's INVITE transaction ended before the call was answered.
void call_port_on_transaction_timeout(int index);

// The leg's RTP destination chosen again after its symmetric-RTP flag
// changed; the media path will own it. Nothing happens while the hook is null.
struct call_port_rtp_destination_hooks {
    void (*choose_rtp_destination)(call_port& port);
};
extern call_port_rtp_destination_hooks call_port_rtp_destination_calls;
void call_port_choose_rtp_destination(call_port& port);

// The ring timer of an outgoing leg ran out (the slot it was armed for). The
// INVITE processing will own it and hang the leg up; for now the outstanding
// INVITE is cancelled.
void call_port_cancel_timeout_proc(int slot);
