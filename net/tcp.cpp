// net/tcp.cpp -- stream connections and listeners.
#include "net/tcp.h"

#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "net/access_list.h"
#include "net/udp.h"
#include "runtime/log.h"

namespace {

// Implements stream sockets as reference-counted handles: copies of a handle share one record, and
// the last one released closes the descriptor. An accepted connection also holds a reference on
// its listener's record. Output passes through a bounded queue that send drains a chunk at a time,
// so what the kernel refuses waits for a later call. Failures show as descriptor -1 in the record,
// which the methods check before using the socket. The counts are plain integers, so handles to
// one record must not be copied or dropped by two threads at once.
const int send_chunk = 65536;
const int receive_chunk = 32768;
const ip_adr empty_adr;

// Drops one reference; null is accepted because outgoing connections have no listener. Accepted
// connections count as well, so the listening descriptor stays open until the last of them is
// released too.
void release_listener(tcp_listener_record* r)
{
    if (r && --r->refs == 0) {
        if (is_valid_fd(r->fd))
            close(r->fd);
        delete r;
    }
}

// Appends data to the queue; false, with the queue dropped and the connection
// shut down in both directions, when tcp_max_pending_output bytes are already
// waiting: a stream with a hole in it would be garbage to the peer anyway.
bool queue_output(tcp_connection* conn, const str& data)
{
    // The bound is tested before appending, so the queue can pass it by one message. Empty data is
    // let through even at the bound, which lets send with an empty string go on draining a full
    // queue.
    if (conn->pending_output.length() < tcp_max_pending_output || data.empty()) {
        conn->pending_output.append(data);
        return true;
    }
    log_at(0, 4, "TCP: %s takes no output, %d bytes queued: closing the connection", ip_port_to_string(conn->peer),
           conn->pending_output.length());
    conn->pending_output = str();
    // Only shut down, not closed: the record still owns the descriptor number, and release closes
    // it later. Closing here could let the system reuse the number while the poll loop still
    // watches it.
    if (is_valid_fd(conn->fd))
        shutdown(conn->fd, SHUT_RDWR);
    return false;
}

} // namespace

// ---------------------------------------------------------------- listeners

tcp_listener::tcp_listener() : record(new tcp_listener_record{-1, 1, 0, 0, str()}) {}

tcp_listener::tcp_listener(const tcp_listener& other) : record(other.record)
{
    record->refs++;
}

tcp_listener& tcp_listener::operator=(const tcp_listener& other)
{
    if (record == other.record)
        return *this;
    // The new reference is taken before the old one is dropped, so the record being adopted cannot
    // reach zero in between.
    other.record->refs++;
    release_listener(record);
    record = other.record;
    return *this;
}

tcp_listener::~tcp_listener()
{
    release_listener(record);
    record = nullptr;
}

void tcp_listener::set_backlog(int n)
{
    if (!record || !is_valid_fd(record->fd))
        return;
    n = n < 0 ? 0 : n > 128 ? 128 : n;
    if (n == record->backlog)
        return;
    // Stored in the shared record, so copies of this handle see the new value, and also the -1
    // descriptor if listen fails.
    record->backlog = n;
    if (::listen(record->fd, n) != 0) {
        close(record->fd);
        record->fd = -1;
        log_at(0, 0, "Could not listen");
    }
}

int tcp_listener::get_port() const
{
    return record ? record->port : 0;
}

str tcp_listener::get_address() const
{
    return record ? record->address : str();
}

// A reopened listener starts with backlog 0 again: its new descriptor has not
// been told to listen, and set_backlog skips an unchanged value.
bool TCP::listen(tcp_listener& listener, int port, const str& bind_address)
{
    tcp_listener_record* r = listener.record;
    // The old socket must go first, or binding the same port again would collide with it.
    if (is_valid_fd(r->fd))
        close(r->fd);
    r->fd = -1;
    r->backlog = 0;
    str address_text = bind_address.empty() ? str() : ip_to_string(bind_address, true);
    // Only a 16-byte address selects IPv6; an empty one opens an IPv4 socket.
    bool v6 = bind_address.length() == 16;
    int fd = socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        log_at(0, 0, "Could not open socket");
        return false;
    }
    // A restarted daemon takes its port back at once, even while connections
    // it closed last time wait out TIME_WAIT; a live listener still refuses it.
    int reuse = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_storage sa;
    socklen_t length = sockaddr_for_bind(fd, ip_adr(bind_address, port), sa);
    if (bind(fd, (sockaddr*)&sa, length) != 0) {
        close(fd);
        log_at(0, 0, address_text.empty() ? str::format("Could not bind socket to port %d", port)
                                          : str::format("Could not bind socket to port %d on IP %s", port, address_text));
        return false;
    }
    r->fd = fd;
    log_at(0, 7, "TCP: Opening socket on %s:%d", address_text, port);
    // The backlog was reset to 0 above, so 10 counts as a change and listen() is really called;
    // without that the socket would be bound but take no connections.
    listener.set_backlog(10);
    r->port = port;
    r->address = bind_address;
    return true;
}

// ---------------------------------------------------------------- connections

TCP::TCP() : conn(nullptr) {}

TCP::TCP(const TCP& other) : conn(other.conn)
{
    if (conn)
        conn->refs++;
}

TCP& TCP::operator=(const TCP& other)
{
    if (conn == other.conn)
        return *this;
    if (other.conn)
        other.conn->refs++;
    release();
    conn = other.conn;
    return *this;
}

TCP::TCP(const ip_adr& destination) : conn(nullptr)
{
    connect(destination, true);
}

TCP::~TCP()
{
    release();
}

// Gives up this handle's share and leaves it null, even when other handles keep the connection
// alive. The last one closes the descriptor, then returns the listener reference taken in accept.
void TCP::release()
{
    if (conn && --conn->refs == 0) {
        if (is_valid_fd(conn->fd))
            close(conn->fd);
        release_listener(conn->listener);
        delete conn;
    }
    conn = nullptr;
}

void TCP::connect(const ip_adr& destination, bool non_blocking)
{
    release();
    // The record exists before the socket does, so after a failure the handle is not null: it
    // holds descriptor -1 and still names the destination as its peer.
    conn = new tcp_connection{-1, 1, str(), nullptr, destination, ip_adr()};
    bool v6 = destination.adr.length() == 16;
    int fd = socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        log_at(0, 0, "Could not open a socket for %s", ip_port_to_string(destination));
        return;
    }
    if (non_blocking && !set_non_blocking(fd)) {
        close(fd);
        log_at(0, 0, "Could not set socket for non blocking IO");
        return;
    }
    sockaddr_storage sa;
    socklen_t length = sockaddr_from_ip_adr(destination, sa);
    // EINPROGRESS is the normal result of a non-blocking connect; whether it succeeded shows only
    // later, on the socket.
    if (::connect(fd, (sockaddr*)&sa, length) != 0 && errno != EINPROGRESS) {
        log_at(0, 3, "Could not connect to %s", ip_port_to_string(destination));
        close(fd);
        return;
    }
    conn->fd = fd;
    ip_adr_from_sockaddr(sa, length, conn->peer);
}

void TCP::accept(const tcp_listener& listener)
{
    release();
    // This reference belongs to the new connection and is returned by release, also when accepting
    // fails below.
    listener.record->refs++;
    conn = new tcp_connection{-1, 1, str(), listener.record, ip_adr(), ip_adr()};
    sockaddr_storage sa;
    socklen_t length = listener.record->address.length() == 16 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
    int fd = ::accept4(listener.record->fd, (sockaddr*)&sa, &length, SOCK_CLOEXEC);
    if (fd < 0)
        return;
    ip_adr_from_sockaddr(sa, length, conn->peer);
    // The peer is known only after accepting, so a refused one is closed here; the record's
    // descriptor was never set and stays -1.
    if (!access_list_allows(conn->peer.adr)) {
        log_at(0, 8, "Rejecting blacklisted IP address %s", ip_to_string(conn->peer.adr, true));
        close(fd);
        return;
    }
    conn->fd = fd;
    get_local();
    // On Linux an accepted socket does not inherit non-blocking mode from its listener, so it is
    // set for each one.
    if (!set_non_blocking(fd)) {
        close(fd);
        conn->fd = -1;
        log_at(0, 0, "Could not set non blocking IO");
    }
}

bool TCP::send(const str& data)
{
    if (!conn || !is_valid_fd(conn->fd)) {
        log_at(0, 1, "Could not send via TCP: %d bytes", data.length());
        // Nothing can be written any more, so the queue is emptied and has_pending_output turns
        // false.
        if (conn)
            conn->pending_output = str();
        return false;
    }
    // New data goes behind what already waits, which keeps the bytes in order; writing it directly
    // could overtake queued output.
    if (!queue_output(conn, data))
        return false;
    if (conn->pending_output.empty())
        return true;
    // With 100000 bytes queued, one call offers the kernel 65536 and leaves at least 34464 for the
    // next.
    int count = conn->pending_output.length() < send_chunk ? conn->pending_output.length() : send_chunk;
    // MSG_DONTWAIT keeps the call from blocking even on a socket opened in blocking mode, and
    // MSG_NOSIGNAL turns a vanished peer into an error instead of a SIGPIPE that could end the
    // process.
    ssize_t n = ::send(conn->fd, conn->pending_output.data(), (size_t)count, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n < 0) {
        // A full kernel buffer is not a failure: the data stays queued for a later send.
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return true;
        log_at(0, 5, "Could not send %d bytes", conn->pending_output.length());
        conn->pending_output = str();
        return false;
    }
    if (n >= conn->pending_output.length())
        conn->pending_output = str();
    else
        conn->pending_output = conn->pending_output.substr((int)n);
    return true;
}

void TCP::append_output(const str& data)
{
    if (!conn) {
        log_at(0, 0, "Could not append PDU because no connection reference available");
        return;
    }
    // Unlike send this does not look at the descriptor, and an overrun is not reported to the
    // caller; it shows through the shutdown in queue_output.
    queue_output(conn, data);
}

str TCP::receive()
{
    if (!conn || !is_valid_fd(conn->fd))
        return str();
    char buffer[receive_chunk];
    ssize_t n = recv(conn->fd, buffer, sizeof(buffer), 0);
    // On a non-blocking socket an empty result can also mean that no data has arrived yet.
    return n > 0 ? str(buffer, (int)n) : str();
}

ip_adr TCP::get_peer() const
{
    return conn ? conn->peer : empty_adr;
}

ip_adr TCP::get_local()
{
    if (!conn)
        return empty_adr;
    // Port 0 marks the address as not learned, so a failed lookup is tried again on the next call;
    // once learned it is kept.
    if (conn->local.port == 0) {
        sockaddr_storage sa;
        socklen_t length = conn->peer.adr.length() == 16 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
        ip_adr own;
        if (getsockname(conn->fd, (sockaddr*)&sa, &length) == 0 && ip_adr_from_sockaddr(sa, length, own))
            conn->local = own;
    }
    return conn->local;
}

void TCP::set_tos(const str& dscp)
{
    if (!conn || !is_valid_fd(conn->fd))
        return;
    if (!set_socket_tos(conn->fd, dscp_to_tos(dscp)))
        log_at(0, 1, "TCP: TOS could not be set");
}

void TCP::set_linger()
{
    if (!conn || !is_valid_fd(conn->fd))
        return;
    // Lingering on with a time of zero makes close drop unsent data and reset the connection, so
    // it does not pass through TIME_WAIT.
    linger l = {1, 0};
    if (setsockopt(conn->fd, SOL_SOCKET, SO_LINGER, &l, sizeof(l)) != 0)
        log_at(0, 1, "TCP: SO_LINGER could not be set, code %d", errno);
}

int TCP::descriptor() const
{
    return conn ? conn->fd : -1;
}

bool TCP::has_pending_output() const
{
    return conn && !conn->pending_output.empty();
}
