// sip/sip_connection.h -- the SIP stream connections (TCP and TLS): the
// connection object, how its received plaintext is taken apart (keep-alive
// bytes, STUN messages, tunnel packets, SIP messages), and the map that owns
// the connections.
// Owns:    sip_connections, sip_connection::objects.
// Lock:    srv_run_mutex, held by every caller of this header.
// Runs on: the SIP thread (accept), each connection's own thread (reads), the
//          SIP worker (sends, registrations bound to a connection).
#pragma once

#include <map>
#include <set>

#include "net/ip_adr.h"
#include "net/sip_transport.h"
#include "net/tcp.h"
#include "net/tunnel_packet.h"
#include "runtime/str.h"
#include "runtime/time.h"
#include "security/tls_session.h"

// The largest SIP message a stream connection accepts; a longer one, or that
// many bytes without a whole message in them, ends the connection.
const int sip_stream_message_limit = 65536;

// The idle time of a connection accepted on a listener, in seconds.
const int sip_connection_accepted_timeout = 8;

// What on_data leaves a connection: open, or to be closed for the reason.
enum sip_stream_result {
    stream_open = 0,
    stream_too_long = 1,    // no SIP message fits sip_stream_message_limit
    stream_bad_tunnel = 2,  // a tunnel packet length that can never be cut
};

class sip_connection {
public:
    str name;                       // peer address and port (ip_port_to_string); the map key
    str buffer;                     // received plaintext not yet consumed
    bool tls_active;                // every byte passes through session
    tls_session session;            // server side for accepted TLS connections
    TCP tcp;
    int idle_timeout;               // seconds without a consumed unit; raised, never lowered
    std::set<str> registrations;    // keys of the registrations bound to this connection
    rtimestamp last_activity;       // last message, STUN message, tunnel packet or keep-alive byte
    bool outbound_flow;             // RFC 5626 flow: a CRLF CRLF ping gets a CRLF pong
    int ping_progress;              // bytes of CR LF CR LF received in a row so far
    int messages;                   // SIP messages delivered so far, tunnelled ones included

    static int objects;             // every constructed object, copies included, until destroyed

    explicit sip_connection(const TCP& socket, sip_transport t = sip_transport());
    sip_connection(const sip_connection& other);
    sip_connection& operator=(const sip_connection&) = delete;
    ~sip_connection();

    // Appends plaintext to buffer and consumes every complete unit: keep-alive
    // bytes, STUN messages (on_stun), tunnel packets (on_tunnel_packet) and SIP
    // messages (receive_sip_packet). A unit still arriving waits in buffer.
    // The connection may be gone from the map when this returns (a receiver
    // closed it): find it again by name.
    static int on_data(sip_connection& c, const str& bytes);
    // SIP data to the peer: through the TLS session first when tls_active.
    bool write(const str& data);
    // Bytes to the socket as they are (queued when it takes no more now).
    bool send(const str& bytes);
    // One whole STUN message cut from the stream.
    void on_stun(const str& message);
    // One whole tunnel packet cut from the stream. The connection may be
    // gone when this returns.
    void on_tunnel_packet(const tunnel_packet& packet);
    // "tls" or "tcp".
    str transport_name() const;
};

// Name -> connection; the map owns the objects.
extern std::map<str, sip_connection> sip_connections;

int sip_connection_count();
int sip_connection_object_count();
// Local address and port of the named connection; false when there is none.
bool sip_connection_local_address(const str& name, ip_adr& out);
// Marks the named connection as an outbound flow (a registration asked for
// one); false when there is no such connection.
bool sip_connection_set_outbound_flow(const str& name);
// Raises the named connection's idle time to seconds when that is longer (a
// registration or a trunk's registration bound to it, expiry + 8); never
// lowers it. False when there is no such connection.
bool sip_connection_raise_timeout(const str& name, int seconds);
