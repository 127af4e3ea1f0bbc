// net/udp.cpp -- datagram sockets: open, send, receive, multicast and TOS.
#include "net/udp.h"

#include <linux/sockios.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "net/udp_ring.h"
#include "net/udp_ring_parts.h"
#include "runtime/log.h"

namespace {

void log_bind_failure(bool v6, int port, const str& address_text)
{
    if (!log_enabled(0, 0))
        return;
    int e = errno;
    str text;
    if (v6 && address_text.empty())
        text = str::format("UDP: bind() to port %d failed (errno=%d)", port, e);
    else if (v6)
        text = str::format("UDP: bind() to port %s:%d failed (errno=%d)", address_text, port, e);
    else if (address_text.empty())
        text = str::format("UDP: bind() to port %d failed", port);
    else
        text = str::format("UDP: bind() to port %s:%d failed", address_text, port);
    log_message(0, 0, text, str::null);
}

// The IPv6 wildcard is IPv6-only so that the IPv4 wildcard can be bound beside it.
bool bind_socket(int fd, int port, const str& bind_address)
{
    sockaddr_storage sa;
    socklen_t length = sockaddr_for_bind(fd, ip_adr(bind_address, port), sa);
    return bind(fd, (sockaddr*)&sa, length) == 0;
}

// Null means the code has no fixed text and the caller prints its number. ECONNREFUSED is left out
// because its message also carries an address.
const char* receive_error_text(int e)
{
    switch (e) {
    case EBADF:
        return "UDP: recvfrom returns EBADF";
    case ENOTCONN:
        return "UDP: recvfrom returns ENOTCONN";
    case ENOTSOCK:
        return "UDP: recvfrom returns ENOTSOCK";
    case EAGAIN:
        return "UDP: recvfrom returns EAGAIN";
    case EINTR:
        return "UDP: recvfrom returns EINTR";
    case EFAULT:
        return "UDP: recvfrom returns EFAULT";
    case EINVAL:
        return "UDP: recvfrom returns EINVAL";
    case ENOENT:
        return "UDP: recvfrom returns ENOENT";
    }
    return nullptr;
}

// The error comes in as e instead of being read from errno, because the error queue is read
// between the failed receive and this call, and that read can change errno.
void log_receive_error(int e, const ip_adr& sender)
{
    if (!log_enabled(0, 5))
        return;
    const char* fixed = receive_error_text(e);
    str text;
    if (e == ECONNREFUSED)
        text = str::format("UDP: recvfrom returns ECONNREFUSED %s", ip_port_to_string(sender));
    else if (fixed)
        text = str(fixed);
    else
        text = str::format("UDP: recvfrom returns error %d", e);
    log_message(0, 5, text, str::null);
}

// After a failed read, the error queue tells which destination the error was about.
void read_error_queue(int fd, char* buffer, int size, ip_adr& out_sender)
{
    // With MSG_ERRQUEUE the kernel fills sa with the original destination of the datagram that
    // failed, not with a sender. The output is cleared first, so it stays empty when the queue
    // holds nothing.
    sockaddr_storage sa;
    socklen_t length = sizeof(sa);
    out_sender.clear();
    if (recvfrom(fd, buffer, (size_t)size, MSG_ERRQUEUE | MSG_DONTWAIT, (sockaddr*)&sa, &length) >= 0)
        ip_adr_from_sockaddr(sa, length, out_sender);
}

} // namespace

// Descriptor 0 counts as valid; only negative values, such as the -1 of a closed state, do not.
bool is_valid_fd(int fd)
{
    return fd >= 0;
}

bool udp_receive_standing(const UDP& socket)
{
    udp_ring* ring = udp_receive_ring.load(std::memory_order_acquire);
    return ring && socket.is_open() && ring->receive_armed(socket.fd());
}

bool set_non_blocking(int fd)
{
    int on = 1;
    return ioctl(fd, FIONBIO, &on) == 0;
}

// 255.255.255.255 binds the wildcard: the dotted-text conversion of IPv4 bind
// addresses cannot tell it from an error.
socklen_t sockaddr_for_bind(int fd, const ip_adr& a, sockaddr_storage& out)
{
    if (a.adr.length() == 16) {
        // IPV6_V6ONLY has to be set before bind(), which is why a function that builds an address
        // also touches the socket.
        if (ip_is_all_zero(a.adr)) {
            int on = 1;
            setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof(on));
        }
        return sockaddr_from_ip_adr(a, out);
    }
    if (a.adr.length() != 4 || a.adr.equals("\xff\xff\xff\xff", 4))
        return sockaddr_from_ip_adr(ip_adr(str(), a.port), out);
    return sockaddr_from_ip_adr(a, out);
}

// A new handle has a state at once, closed and with one reference, so the other methods can use it
// before open.
UDP::UDP() : state(new udp_state{-1, ip_adr(), 1, 0, str(), {}, 0}) {}

// Copies share one descriptor and one destination: open, close or set through one handle changes
// what the others use.
UDP::UDP(const UDP& other) : state(other.state)
{
    state->refs++;
}

UDP& UDP::operator=(const UDP& other)
{
    // This covers self-assignment and also two handles that already share a state; neither needs a
    // change of the count.
    if (state == other.state)
        return *this;
    other.state->refs++;
    release();
    state = other.state;
    return *this;
}

UDP::~UDP()
{
    release();
}

void UDP::release()
{
    if (!state)
        return;
    // The last handle closes the descriptor. The ring is told first, while the number still
    // belongs to this socket: once closed, the kernel may give the same number to another one, and
    // a send still queued would leave through that.
    if (--state->refs == 0) {
        if (is_valid_fd(state->fd)) {
            udp_ring_before_close(state->fd);
            ::close(state->fd);
        }
        delete state;
    }
    // With the pointer null, a second release does nothing.
    state = nullptr;
}

bool UDP::open(int port, const str& bind_address, bool report)
{
    // Tested before the close below, so an illegal port leaves the present socket open.
    if (port < 0 || port > 65535) {
        if (log_enabled(0, 0))
            log_message(0, 0, str("UDP: Illegal port number"), str::null);
        return false;
    }
    close();
    str address_text = bind_address.empty() ? str() : ip_to_string(bind_address, true);
    bool v6 = bind_address.length() == 16;
    // Non-blocking from the start: one system call less than FIONBIO after it.
    int fd = socket(v6 ? AF_INET6 : AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    if (!bind_socket(fd, port, bind_address)) {
        // Logged before the descriptor is closed, as close() can overwrite the errno that the
        // message prints.
        if (report)
            log_bind_failure(v6, port, address_text);
        ::close(fd);
        // The earlier socket is already gone here, so a failed bind leaves the object closed. Its
        // destination is kept.
        state->fd = -1;
        state->local_address = str();
        state->local_port = 0;
        return false;
    }
    state->fd = fd;
    // report also picks the level of the success line: 7 when true, 9 when false.
    int level = report ? 7 : 9;
    if (log_enabled(0, level)) {
        str text = port > 0 ? str::format("UDP: Opening socket on %s:%d", address_text, port)
                            : str::format("UDP: Opening socket on %s", address_text);
        log_message(0, level, text, str::null);
    }
    // The length of this address later tells take_received which family of sender to expect. A
    // port of 0 is stored as it is and resolved by get_port.
    state->local_address = bind_address;
    state->local_port = port;
    return true;
}

// Closes the socket for each handle that shares the state. The destination stays, so after a new
// open sending works without another set.
void UDP::close()
{
    if (is_valid_fd(state->fd)) {
        udp_ring_before_close(state->fd);
        ::close(state->fd);
    }
    state->fd = -1;
    state->local_port = 0;
}

int UDP::get_port()
{
    if (!state || !is_valid_fd(state->fd))
        return 0;
    // After open with port 0 the kernel has chosen the port. It is asked once and the answer kept;
    // close resets it to 0, so a reopened socket is asked again.
    if (state->local_port < 1) {
        sockaddr_storage sa;
        socklen_t length = sizeof(sa);
        ip_adr own;
        if (getsockname(state->fd, (sockaddr*)&sa, &length) != 0 || !ip_adr_from_sockaddr(sa, length, own))
            return 0;
        state->local_port = own.port;
    }
    return state->local_port;
}

bool UDP::set(const ip_adr& destination)
{
    if (!state) {
        if (log_enabled(0, 0))
            log_message(0, 0, str("UDP::set destination: No socket"), str::null);
        return false;
    }
    // The relays set the same destination before every batch: the address
    // is converted only when it changes.
    if (state->to_length != 0 && state->destination == destination)
        return true;
    state->destination = destination;
    // Port 0 gives length 0, which makes send_bytes refuse and also keeps the shortcut above from
    // matching.
    state->to_length = destination.port == 0 ? 0 : sockaddr_from_ip_adr(destination, state->to);
    return true;
}

bool UDP::send(const str& data)
{
    return send_str(data, data.length());
}

// A count below the string's length sends only its first bytes.
bool UDP::send_str(const str& data, int count)
{
    if (count <= 0 || data.empty())
        return false;
    return send_bytes(data.data(), count);
}

bool UDP::send_bytes(const void* data, int length)
{
    if (length <= 0 || state->destination.port == 0 || state->to_length == 0)
        return false;
    // With a ring attached to this thread, true can mean only that the datagram was copied into
    // the queue; it leaves at a later flush. Without one, the result is the kernel's own answer.
    if (udp_ring* ring = udp_ring_attached())
        return ring->send(state->fd, state->to, state->to_length, data, length);
    ssize_t n = sendto(state->fd, data, (size_t)length, 0, (const sockaddr*)&state->to, state->to_length);
    return n == length;
}

void UDP::receive(str& out_data, ip_adr& out_sender)
{
    // Larger than the biggest UDP payload, so no datagram is cut.
    char buffer[65536];
    receive_from(out_data, out_sender, buffer, sizeof(buffer));
}

void UDP::receive_from(str& out_data, ip_adr& out_sender, char* buffer, int size)
{
    sockaddr_storage sa;
    socklen_t length = sizeof(sa);
    ssize_t n = recvfrom(state->fd, buffer, (size_t)size, MSG_DONTWAIT, (sockaddr*)&sa, &length);
    // errno is passed on straight after the read; it has a meaning only when n is negative.
    take_received(n, errno, sa, length, buffer, size, out_data, out_sender);
}

void UDP::take_received(ssize_t n, int e, const sockaddr_storage& sa, socklen_t length, char* buffer, int size,
                        str& out_data, ip_adr& out_sender)
{
    // The kernel's address length must fit the family the socket was opened with: a sockaddr_in6
    // for a 16-byte bind address, a sockaddr_in otherwise.
    bool v6 = state->local_address.length() == 16;
    socklen_t expected = v6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
    if (n < 0) {
        // A failed read fills no address; the error queue names the peer.
        out_sender.clear();
    } else if (length == expected) {
        ip_adr_from_sockaddr(sa, length, out_sender);
    } else {
        if (log_enabled(0, 0))
            log_message(0, 0, str::format("UDP: from size = %d", (int)length), str::null);
        out_sender.clear();
    }
    if (n > 0) {
        out_data = str(buffer, (int)n);
        return;
    }
    out_data = str();
    // An empty datagram is no error: its sender is kept and nothing is logged.
    if (n == 0)
        return;
    // A socket with nothing waiting comes here too, with EAGAIN, so a plain empty poll also costs
    // an error queue read and, at level 5, a log line.
    read_error_queue(state->fd, buffer, size, out_sender);
    log_receive_error(e, out_sender);
}

void UDP::join_multicast(const str& group)
{
    ip_mreq request;
    memset(&request, 0, sizeof(request));
    // IPv4 only: group holds raw address bytes, not text. At most 4 are copied, and missing ones
    // stay 0 from the memset.
    memcpy(&request.imr_multiaddr, group.data(), group.length() < 4 ? (size_t)group.length() : 4);
    // INADDR_ANY leaves the choice of interface to the kernel.
    request.imr_interface.s_addr = htonl(INADDR_ANY);
    bool ok = setsockopt(state->fd, IPPROTO_IP, IP_ADD_MEMBERSHIP, &request, sizeof(request)) == 0;
    int level = ok ? 8 : 0;
    if (log_enabled(0, level)) {
        const char* pattern = ok ? "Joined multicast group %s" : "Could not join multicast group %s";
        log_message(0, level, str::format(pattern, ip_to_string(group, true)), str::null);
    }
}

void UDP::set_tos(const str& dscp)
{
    if (!set_socket_tos(state->fd, dscp_to_tos(dscp)) && log_enabled(0, 1))
        log_message(0, 1, str("UDP: TOS could not be set"), str::null);
}

bool set_socket_tos(int fd, int tos)
{
    bool ok = setsockopt(fd, IPPROTO_IP, IP_TOS, &tos, sizeof(tos)) == 0;
    int domain = 0;
    socklen_t length = sizeof(domain);
    // The socket itself is asked for its family, since the caller passes only a descriptor. The
    // setsockopt stands before "&& ok" so that the traffic class is set even when IP_TOS failed.
    if (getsockopt(fd, SOL_SOCKET, SO_DOMAIN, &domain, &length) == 0 && domain == AF_INET6)
        ok = setsockopt(fd, IPPROTO_IPV6, IPV6_TCLASS, &tos, sizeof(tos)) == 0 && ok;
    return ok;
}

bool UDP::is_open() const
{
    return is_valid_fd(state->fd);
}

// Class names become the whole TOS byte, the DSCP shifted left by two: "cs5" gives 32 * 5 = 160,
// "af41" gives 32 * 4 + 8 * 1 = 136. A plain "46" stays 46 and is not shifted.
int dscp_to_tos(const str& dscp)
{
    int tos = 0;
    if (dscp.is_number())
        tos = dscp.to_int();
    else if (dscp.length() == 3 && dscp.left(2).equals_nocase("cs"))
        tos = 32 * (dscp.at(2) - '0');
    else if (dscp.length() == 4 && dscp.left(2).equals_nocase("af"))
        tos = 32 * (dscp.at(2) - '0') + 8 * (dscp.at(3) - '0');
    else if (dscp.equals_nocase("ef"))
        tos = 184;
    // The digits of a name are not checked one by one, so the clamp bounds them: "cs9" gives 288
    // and becomes 224.
    return tos < 0 ? 0 : tos > 224 ? 224 : tos;
}

uint32_t get_socket_receive_time(const UDP& socket)
{
    timeval tv = {0, 0};
    if (!socket.state || ioctl(socket.state->fd, SIOCGSTAMP, &tv) != 0)
        tv = {0, 0};
    // One 8 kHz tick is 125 microseconds: 10 s and 500000 us give 80000 + 4000 = 84000. The sum is
    // made in 64 bits and cut to 32, so it wraps about every 6.2 days; compare two times by
    // unsigned difference.
    return (uint32_t)((uint64_t)tv.tv_sec * 8000 + (uint64_t)tv.tv_usec / 125);
}
