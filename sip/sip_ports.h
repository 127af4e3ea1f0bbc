// sip/sip_ports.h -- the SIP listening sockets of the server core: the UDP
// sockets and the TCP and TLS listeners opened from the settings
// ip_sip_udp_port, ip_sip_tcp_port and ip_sip_tls_port, and the two questions
// asked about them: which UDP socket sends toward a destination, and which
// local address and port we have on a socket.
// Owns:    sip_udp_ports, sip_tcp_ports, sip_ports_generation, their name
//          counters and the setting texts they were last opened with.
// Lock:    srv_run_mutex: the SIP thread opens the ports holding it, the
//          in-process restart takes it; readers hold it. The provisioning of the
//          application reads the two maps without it (get_local_sip_address
//          with an empty name); they change only in open_sip_udp_ports.
// Runs on: the SIP thread (open at its start) and the SIP workers (lookups).
//
// The SIP thread loop reads the UDP sockets and accepts on the listeners; a
// listener whose tls flag is set hands its connections to the TLS layer.
#pragma once

#include <map>

#include "net/ip_adr.h"
#include "net/tcp.h"
#include "net/udp.h"
#include "runtime/str.h"
#include "net/sip_transport.h"

struct sip_tcp_port {
    tcp_listener socket;
    bool tls;               // connections accepted here speak TLS
};

// "udp:1", "udp:2", ...: a new name for every socket ever opened.
extern std::map<str, UDP> sip_udp_ports;
// "1", "2", ...: a new name for every listener ever opened.
extern std::map<str, sip_tcp_port> sip_tcp_ports;
// Counts the reopenings: a loop that polled the sockets of an earlier
// generation must not take their readiness for the new ones, which may have
// the same descriptors (an accept on a new listener would then block).
extern unsigned sip_ports_generation;

// Reopens every SIP socket when one of the three port settings changed since
// the last call (all of them at the first call). A port that cannot be opened
// is logged as FATAL and, while check_ports is set, ends the process with code
// 1 after writing the line to pbx_startup_err.txt.
void open_sip_udp_ports();
// One listener per bind address of the listen list.
void open_sip_stream_ports(const str& listen_list, bool tls);
// The next open_sip_udp_ports reopens everything.
void forget_sip_port_settings();
// Numbers the next sockets from "udp:1" and listener 1 again. The names are
// otherwise never reused in a process; tests that check names start here.
void restart_sip_port_numbering();

// Name of the first UDP socket (in name order) of the destination's family
// (16 bytes: IPv6); str::null when there is none.
str select_sip_udp_port(const str& destination);
// Our address and port on the named socket or connection (or on any SIP socket
// of the transport when the name is empty) toward the destination; the address
// is never the wildcard. Port 0 when no socket of that kind exists.
ip_adr get_local_sip_address(const str& name, sip_transport transport, const str& destination);
// The raw address a UDP socket was bound to (all zeros for the wildcard).
str udp_bound_address(const UDP& socket);
