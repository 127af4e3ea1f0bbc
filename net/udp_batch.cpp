// net/udp_batch.cpp -- recvmmsg and sendmmsg on one UDP socket (see the header).
#include "net/udp_batch.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>

#include "net/udp_ring.h"
#include "runtime/log.h"

void udp_sender_from_sockaddr(const sockaddr_storage& sa, socklen_t length, ip_adr& out)
{
    // The length is tested before the address is read, so only bytes the kernel filled are
    // compared. On a match just the port is rewritten; IPv6 senders and changed addresses take the
    // full conversion below.
    if (sa.ss_family == AF_INET && length >= (socklen_t)sizeof(sockaddr_in) && out.adr.length() == 4) {
        const sockaddr_in& v4 = (const sockaddr_in&)sa;
        if (out.adr.equals(&v4.sin_addr, 4)) {
            out.port = ntohs(v4.sin_port);
            return;
        }
    }
    if (!ip_adr_from_sockaddr(sa, length, out))
        out.clear();
}

namespace {

// One recvmmsg without waiting: datagram i into buffer + i * size, its sender
// and the sender's length as the kernel gave them. -1 and errno on failure.
struct received_batch {
    sockaddr_storage senders[udp_batch_max];
    socklen_t sender_lengths[udp_batch_max];
    // Bytes received per datagram. Entries from the returned count onward are not set.
    int lengths[udp_batch_max];
};

// max must not exceed udp_batch_max, the size of the arrays here and in got; both public callers
// clamp it first.
int read_messages(int fd, int max, char* buffer, int size, received_batch& got)
{
    mmsghdr messages[udp_batch_max] = {};
    iovec vectors[udp_batch_max];
    for (int i = 0; i < max; i++) {
        // With size 2048, datagram 3 starts at offset 6144. A datagram longer than size is cut to
        // it and does not run into the next one's space.
        vectors[i].iov_base = buffer + (size_t)i * (size_t)size;
        vectors[i].iov_len = (size_t)size;
        messages[i].msg_hdr.msg_iov = &vectors[i];
        messages[i].msg_hdr.msg_iovlen = 1;
        messages[i].msg_hdr.msg_name = &got.senders[i];
        // Goes in as the room for the address and comes back as its real length, which is why it
        // is copied out after the call.
        messages[i].msg_hdr.msg_namelen = sizeof(got.senders[i]);
    }
    int n = recvmmsg(fd, messages, (unsigned)max, MSG_DONTWAIT, nullptr);
    // On failure n is -1 and the loop does not run, so errno still holds the read's error for the
    // caller.
    for (int i = 0; i < n; i++) {
        got.sender_lengths[i] = messages[i].msg_hdr.msg_namelen;
        got.lengths[i] = (int)messages[i].msg_len;
    }
    return n;
}

int receive_once(int fd, udp_datagram* out, int max, char* buffer, int size)
{
    received_batch got;
    int n = read_messages(fd, max, buffer, size, got);
    for (int i = 0; i < n; i++) {
        out[i].data = str(buffer + (size_t)i * (size_t)size, got.lengths[i]);
        // out[i].sender goes in with the value of an earlier batch, so a caller that reuses its
        // array gets the shortcut for an unchanged address.
        udp_sender_from_sockaddr(got.senders[i], got.sender_lengths[i], out[i].sender);
    }
    return n;
}

// After a failed read the error queue (with IP_RECVERR) tells which
// destination the error was about; it is taken off the queue either way.
void log_batch_error(int fd, int e, char* buffer, int size)
{
    // Nothing was waiting, which is no error: neither the error queue nor the log is touched.
    if (e == EAGAIN || e == EWOULDBLOCK)
        return;
    sockaddr_storage sa;
    socklen_t length = sizeof(sa);
    ip_adr about;
    if (recvfrom(fd, buffer, (size_t)size, MSG_ERRQUEUE | MSG_DONTWAIT, (sockaddr*)&sa, &length) >= 0)
        ip_adr_from_sockaddr(sa, length, about);
    if (log_enabled(0, 5))
        log_message(0, 5, str::format("UDP: recvmmsg returns error %d %s", e, ip_port_to_string(about)),
                    str::null);
}

} // namespace

void udp_log_receive_error(int fd, int error)
{
    // Only the address is wanted from the error queue, so it does not matter if the returned
    // payload is cut to this size.
    char buffer[2048];
    log_batch_error(fd, error, buffer, (int)sizeof buffer);
}

int udp_receive_batch(UDP& socket, udp_datagram* out, int max, char* buffer, int size)
{
    if (max > udp_batch_max)
        max = udp_batch_max;
    if (max <= 0 || size <= 0 || socket.fd() < 0)
        return 0;
    int n = receive_once(socket.fd(), out, max, buffer, size);
    if (n >= 0)
        return n;
    // Saved first, because reading the error queue can change errno before the tests below.
    int e = errno;
    log_batch_error(socket.fd(), e, buffer, size);
    // Behind these there is nothing to read: the socket is empty or the descriptor is not open.
    if (e == EAGAIN || e == EWOULDBLOCK || e == EBADF)
        return 0;
    // The error is taken off the socket now; what waits behind it is read.
    n = receive_once(socket.fd(), out, max, buffer, size);
    // Just one retry, so a socket that keeps failing cannot hold the thread. A second failure is
    // not logged and counts as nothing read.
    return n > 0 ? n : 0;
}

int udp_receive_each(UDP& socket, udp_datagram* out, int max, char* buffer, int size)
{
    if (max > udp_batch_max)
        max = udp_batch_max;
    if (max <= 0 || size <= 0)
        return 0;
    received_batch got;
    int n = read_messages(socket.fd(), max, buffer, size, got);
    if (n < 0) {
        int e = errno;
        // take_received does not look at the address when the count is negative; it is there only
        // to fill the parameter.
        sockaddr_storage none = {};
        socket.take_received(-1, e, none, (socklen_t)sizeof(none), buffer, size, out[0].data, out[0].sender);
        // Also returned for EAGAIN, so 1 does not prove that a datagram came: the caller has to
        // look at out[0].data.
        return 1;
    }
    for (int i = 0; i < n; i++)
        socket.take_received(got.lengths[i], 0, got.senders[i], got.sender_lengths[i],
                             buffer + (size_t)i * (size_t)size, size, out[i].data, out[i].sender);
    return n;
}

int udp_send_batch(UDP& socket, const str* data, int count)
{
    const udp_state& state = *socket.state;
    if (count <= 0 || state.destination.port == 0 || state.to_length == 0 || socket.fd() < 0)
        return 0;
    int taken = 0;
    if (udp_ring* ring = udp_ring_attached()) {
        // Here the count is of datagrams the ring accepted, and a queued one can still fail at the
        // flush.
        for (int i = 0; i < count; i++)
            taken += ring->send(socket.fd(), state.to, state.to_length, data[i].data(), data[i].length()) ? 1 : 0;
        return taken;
    }
    for (int done = 0; done < count;) {
        mmsghdr messages[udp_batch_max] = {};
        iovec vectors[udp_batch_max];
        // 40 datagrams go as 16, 16 and 8, if the kernel takes each group whole.
        int n = count - done < udp_batch_max ? count - done : udp_batch_max;
        for (int i = 0; i < n; i++) {
            const str& d = data[done + i];
            vectors[i].iov_base = (void*)d.data();
            vectors[i].iov_len = (size_t)d.length();
            messages[i].msg_hdr.msg_iov = &vectors[i];
            messages[i].msg_hdr.msg_iovlen = 1;
            messages[i].msg_hdr.msg_name = (void*)&state.to;
            messages[i].msg_hdr.msg_namelen = state.to_length;
        }
        int sent = sendmmsg(socket.fd(), messages, (unsigned)n, 0);
        // sendmmsg reports an error only when its first message fails; a later failure just ends
        // the call early and comes up first in the next one. With the third of five refused: 2
        // sent, then an error that skips one, then 2 more, so 4 are taken.
        if (sent <= 0) {
            // The first one was refused: it is skipped, the rest go on.
            done++;
            continue;
        }
        // An empty datagram is handed to the kernel but not counted, in line with UDP::send, which
        // returns false for empty data.
        for (int i = 0; i < sent; i++)
            if (messages[i].msg_len == vectors[i].iov_len && vectors[i].iov_len > 0)
                taken++;
        done += sent;
    }
    return taken;
}
