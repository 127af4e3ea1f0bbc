// frame/sip_stack_standin.h -- the least of the SIP stack that the server-core
// loops call, until sip/ provides it: the stream connection object and its map,
// the receive entry of every SIP message and the refused-send report.
// Owns:    sip_connections, sip_connection::objects, sip_stack_calls.
// Lock:    srv_run_mutex for all of it.
// Runs on: the SIP thread and the SIP connection threads.
//
// What the SIP stack does with a message (access list, routing, answering
// keep-alives, STUN and tunnel packets inside a stream) is not done here: each
// complete message goes to the hook in sip_stack_calls, and nothing happens
// while the hook is null. The SIP stack sets the hooks when it lands, or
// replaces this file with its own definitions of the same names.
#pragma once

#include <list>
#include <map>

#include "net/ip_adr.h"
#include "net/tcp.h"
#include "runtime/str.h"
#include "runtime/time.h"
#include "security/tls.h"
#include "sip/sip_transport.h"

struct sip_stack_hooks {
    // One complete SIP message from a UDP socket (socket = its name in
    // sip_udp_ports) or a stream connection (socket = the connection key).
    void (*receive_sip_packet)(const str& socket, const str& message, const ip_adr& sender, const str& transport);
    // A send to the peer over the transport was refused.
    void (*on_connection_refused)(const str& transport, const ip_adr& peer);
};
extern sip_stack_hooks sip_stack_calls;

void receive_sip_packet(const str& socket, const str& message, const ip_adr& sender, const str& transport);
void on_connection_refused(const str& transport, const ip_adr& peer);

// One SIP TCP or TLS connection.
class sip_connection {
public:
    str key;                        // peer address and port (ip_port_to_string)
    bool is_tls;
    tls session;                    // server side for accepted TLS connections
    TCP connection;
    sip_transport transport;
    int idle_timeout;               // seconds; 8 when built
    rtimestamp last_receive;        // last complete unit received
    std::list<str> registrations;   // keys of registrations bound to this connection
    str input;                      // received plaintext not yet a complete unit

    static int objects;

    sip_connection(const TCP& accepted, sip_transport t);
    sip_connection(const sip_connection&) = delete;
    sip_connection& operator=(const sip_connection&) = delete;
    ~sip_connection();

    // Appends the bytes and hands every complete message to receive_sip_packet;
    // blank bytes between messages (keep-alives) count as complete units too.
    static void on_data(sip_connection& c, const str& bytes);
    // Sends on the TCP connection; false when the connection failed.
    bool send(const str& data);
};

// Key -> connection; the map owns the objects.
extern std::map<str, sip_connection> sip_connections;

int sip_connection_count();
int sip_connection_object_count();
