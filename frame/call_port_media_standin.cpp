// frame/call_port_media_standin.cpp -- port slots, music-on-hold streams and paging
// sockets until media/ provides them (see the header).
#include "frame/call_port_media_standin.h"

#include "runtime/log.h"

// Holds the call port tables and passes received media on to hooks. The four receive functions
// hand their arguments unchanged to the matching entry of call_port_calls and drop the datagram
// while that entry is empty. check_passthrough_source uses no hook: it decides by itself whether
// an entry follows a new sender.
call_port call_ports[call_port_slots];
std::map<str, int> call_port_map;
std::list<moh_rtp> moh_rtps;
std::map<str, UDP> multicast_ports4;
std::map<str, UDP> multicast_ports6;
call_port_hooks call_port_calls = {};

void call_port::receive_rtp(call_port& port, const str& datagram, const ip_adr& sender, const rtimestamp& now,
                            uint32_t kernel_time)
{
    if (call_port_calls.receive_rtp)
        call_port_calls.receive_rtp(port, datagram, sender, now, kernel_time);
}

void call_port::receive_rtcp(call_port& port, const str& datagram, const ip_adr& sender, const rtimestamp& now)
{
    if (call_port_calls.receive_rtcp)
        call_port_calls.receive_rtcp(port, datagram, sender, now);
}

void call_port::receive_t38(call_port& port, const str& datagram, const ip_adr& sender, const rtimestamp& now)
{
    if (call_port_calls.receive_t38)
        call_port_calls.receive_t38(port, datagram, sender, now);
}

void moh_rtp_receive(moh_rtp& stream, const str& datagram, const ip_adr& sender)
{
    if (call_port_calls.moh_rtp_receive)
        call_port_calls.moh_rtp_receive(stream, datagram, sender);
}

void call_port::check_passthrough_source(passthrough_entry& entry, const ip_adr& sender)
{
    rtimestamp now = rtimestamp::now();
    // A different sender is adopted on the entry's first packet or after more than 100 ms
    // (100000000 ns) of silence. Every packet renews last_change, whoever sent it.
    if (sender != entry.remote && (entry.last_change.ns == 0 || now.ns - entry.last_change.ns > 100000000)) {
        if (log_enabled(2, 5))
            log_message(2, 5, "Passthrough: Changing destination", str::null);
        entry.remote = sender;
    }
    entry.last_change = now;
}

bool is_unset_address(const ip_adr& a)
{
    // A half-filled address, with bytes but port 0, counts as unset too.
    return a.adr.empty() || a.port == 0;
}
