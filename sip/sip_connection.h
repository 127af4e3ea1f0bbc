// sip/sip_connection.h -- the SIP stream connections (TCP and TLS): the
// connection object, framed by the stream framer, and the map that owns them.
// Owns:    sip_connections, sip_connection::objects.
// Lock:    srv_run_mutex for all of it.
// Runs on: the SIP thread (accept) and each connection's own thread (reads).
#pragma once

#include <list>
#include <map>

#include "net/ip_adr.h"
#include "net/sip_transport.h"
#include "net/stream_framing.h"
#include "net/tcp.h"
#include "runtime/str.h"
#include "runtime/time.h"
#include "security/tls.h"

// The largest SIP message a stream connection accepts; a longer one ends it.
const int sip_stream_message_limit = 65536;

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
    message_framer framer;          // received plaintext not yet a complete message
    int messages;                   // complete SIP messages received so far

    static int objects;

    sip_connection(const TCP& accepted, sip_transport t);
    sip_connection(const sip_connection&) = delete;
    sip_connection& operator=(const sip_connection&) = delete;
    ~sip_connection();

    // Frames the bytes and hands every complete message to receive_sip_packet;
    // blank bytes between messages (keep-alives) count as received units too.
    // False when the stream can no longer be framed (an unusable length or a
    // message over sip_stream_message_limit): the caller closes it. The
    // connection may be gone from the map when this returns: find it again.
    static bool on_data(sip_connection& c, const str& bytes);
    // Sends on the TCP connection; false when the connection failed.
    bool send(const str& data);
};

// Key -> connection; the map owns the objects.
extern std::map<str, sip_connection> sip_connections;

int sip_connection_count();
int sip_connection_object_count();
// Local address and port of the named connection; false when there is none.
bool sip_connection_local_address(const str& name, ip_adr& out);
