// media/call_port.h -- the media port of every call leg: the port slots with
// their sockets and counters, the map of live ports, the music-on-hold
// streams and the multicast sockets of paging, as the RTP loop reads them.
// Owns:    call_ports, call_port_map, moh_rtps, multicast_ports4,
//          multicast_ports6.
// Lock:    srv_run_mutex for all of it.
// Runs on: the RTP thread; the SIP and application code that opens ports.
//
// Nothing creates a port yet: the map stays empty in the daemon, and tests
// fill it. The receive entries of a port are defined by
// standins/media.cpp until the media path lands.
#pragma once

#include <cstdint>
#include <list>
#include <map>

#include "net/ip_adr.h"
#include "net/udp.h"
#include "runtime/str.h"
#include "runtime/time.h"

// A media stream relayed untouched between two ports.
struct passthrough_entry {
    UDP socket;
    rtimestamp last_change;     // last change of the remote source; 0: never
    ip_adr remote;
};

class call_port {
public:
    bool ipv4 = false;
    bool ipv6 = false;
    bool in_use = false;            // false: the slot is free
    UDP rtp4, rtcp4;                // ports p and p + 1
    UDP rtp6, rtcp6;
    std::map<int, passthrough_entry> passthrough;
    std::list<int> listeners;       // slot indexes of the ports receiving our media
    UDP t38_4, t38_6;
    str quality;                    // voice-quality record; a first byte of 1 asks for kernel times
    rtimestamp last_passthrough;
    uint64_t passthrough_packets = 0;
    uint64_t passthrough_bytes = 0;
    uint64_t relayed_packets = 0;
    uint64_t relayed_bytes = 0;

    // Kernel receive time in 8 kHz units, or 0.
    static void receive_rtp(call_port& port, const str& datagram, const ip_adr& sender, const rtimestamp& now,
                            uint32_t kernel_time);
    static void receive_rtcp(call_port& port, const str& datagram, const ip_adr& sender, const rtimestamp& now);
    static void receive_t38(call_port& port, const str& datagram, const ip_adr& sender, const rtimestamp& now);
    // Takes the sender as the entry's remote address when it differs and the
    // last change is unset or more than 100 ms old; stamps the entry with now.
    static void check_passthrough_source(passthrough_entry& entry, const ip_adr& sender);
    static bool is_free(const call_port& port) { return !port.in_use; }
    // True when the first byte of the quality record asks for kernel times.
    bool wants_receive_times() const { return quality.at(0) != 0; }
};

const int call_port_slots = 512;
extern call_port call_ports[call_port_slots];
// Call-ID -> slot index of the live ports.
extern std::map<str, int> call_port_map;

bool is_unset_address(const ip_adr& a);

// One music-on-hold stream: its IPv4 and IPv6 sockets.
struct moh_rtp {
    UDP socket4;
    UDP socket6;
};
extern std::list<moh_rtp> moh_rtps;

// Paging: the multicast sockets, read and dropped by the RTP loop.
extern std::map<str, UDP> multicast_ports4;
extern std::map<str, UDP> multicast_ports6;
