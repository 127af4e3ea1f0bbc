// net/tcp.h -- TCP, the handle of one stream connection (outgoing or accepted),
// and tcp_listener, the handle of one listening socket.
// Owns:    each tcp_connection record (descriptor, queued output, peer, own
//          address) and each tcp_listener_record, shared by their handles.
// Lock:    none, and plain reference counts: a connection belongs to the thread
//          that serves it; other threads touch it only under that half's big lock.
// Runs on: the owning thread. A send never blocks: what the kernel does not take
//          stays queued until the poll loop sees the socket writable.
#pragma once

#include "net/ip_adr.h"
#include "runtime/str.h"

// Output a connection may hold queued before more is refused. A peer that
// reads keeps the queue near empty (the kernel's buffer takes the bursts, and
// file downloads queue a chunk only once the last one left), so a queue this
// long means the peer stopped reading while we went on producing, for example
// SIP notifications or pipelined web requests: without a bound it would take
// all memory. One message is always taken when the queue is below the bound,
// so a single large page still goes out whole.
constexpr int tcp_max_pending_output = 4 * 1024 * 1024;

struct tcp_listener_record {
    int fd;             // listening descriptor, -1 when closed
    int refs;           // listener handles and accepted connections
    int backlog;        // last value given to listen(), 0 before
    int port;
    str address;        // bind address: 4 or 16 raw bytes, or empty
};

class tcp_listener {
public:
    tcp_listener_record* record;

    tcp_listener();
    tcp_listener(const tcp_listener& other);
    tcp_listener& operator=(const tcp_listener& other);
    ~tcp_listener();

    // n clamped to 0..128; listen() again only when it differs from the last.
    void set_backlog(int n);
    int get_port() const;
    str get_address() const;
};

struct tcp_connection {
    int fd;                         // -1 when closed or failed
    int refs;                       // TCP handles sharing the record
    str pending_output;             // queued, not yet written
    tcp_listener_record* listener;  // holds one reference; null for outgoing
    ip_adr peer;
    ip_adr local;                   // port 0 until learned
};

class TCP {
public:
    tcp_connection* conn;   // null: no connection

    TCP();
    TCP(const TCP& other);
    TCP& operator=(const TCP& other);
    explicit TCP(const ip_adr& destination);    // non-blocking connect
    ~TCP();

    // Replaces this handle's connection by a new one; a failure leaves fd -1.
    // A non-blocking connect in progress counts as success.
    void connect(const ip_adr& destination, bool non_blocking);
    // The next connection of the listener; fd -1 on failure or when the access
    // list refuses the peer.
    void accept(const tcp_listener& listener);
    // Queues data and writes at most 64 KB of the queue now; false on a null or
    // failed connection, a send error, or data that finds tcp_max_pending_output
    // bytes already queued (the queue is then dropped; past the bound the
    // connection is also shut down, so its thread sees the end and closes it).
    bool send(const str& data);
    // Queues data without writing, under the same bound as send.
    void append_output(const str& data);
    // Up to 32768 bytes; empty on error, end of stream or a null handle.
    str receive();
    ip_adr get_peer() const;
    ip_adr get_local();
    void set_tos(const str& dscp);
    void set_linger();
    int descriptor() const;
    bool has_pending_output() const;

    static bool listen(tcp_listener& listener, int port, const str& bind_address);
    static int fd(const tcp_listener& listener) { return listener.record->fd; }

private:
    void release();
};
