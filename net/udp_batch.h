// net/udp_batch.h -- several datagrams through one UDP socket in one system
// call: recvmmsg for the datagrams waiting on a socket, sendmmsg for those
// that leave it for its destination. The RTP loop uses them so that one
// wake-up reads whatever a socket has queued and a relay sends it on at once.
// Owns:    nothing: the caller gives the buffers.
// Lock:    none (as UDP).
// Runs on: the thread owning the socket.
#pragma once

#include "net/udp.h"

// Most datagrams one call reads or sends.
const int udp_batch_max = 16;

struct udp_datagram {
    str data;
    ip_adr sender;
};

// Reads up to max (at most udp_batch_max) datagrams waiting on the socket,
// never waiting: datagram i goes to buffer + i * size, at most size bytes.
// Returns how many were read, 0 when none waits. An error the socket reports
// (such as the ICMP answer to an earlier send) is logged and the read tried
// once more, so the datagrams queued behind it still come.
int udp_receive_batch(UDP& socket, udp_datagram* out, int max, char* buffer, int size);

// The datagrams waiting on the socket, up to max (at most udp_batch_max), in
// one call, each as UDP::receive gives it (datagram i read into buffer +
// i * size): the same logs, a sender of the wrong size cleared. When the
// read fails, one empty datagram as UDP::receive gives then (its sender the
// one the error queue names, if any). Returns how many are in out (at least
// 1 for a positive max).
int udp_receive_each(UDP& socket, udp_datagram* out, int max, char* buffer, int size);

// The sender of a datagram into out, reusing the address bytes out already
// holds when they are the same (a socket's datagrams mostly come from one
// peer): no new block.
void udp_sender_from_sockaddr(const sockaddr_storage& sa, socklen_t length, ip_adr& out);
// A read of fd failed with error: logged with the destination the socket's
// error queue names (taken off the queue); nothing for EAGAIN.
void udp_log_receive_error(int fd, int error);

// Sends count datagrams to the socket's destination, in order, in as few
// calls as the kernel allows; one it refuses (too big, say) is skipped and
// the rest still go. Returns how many it took whole; 0 without a destination.
int udp_send_batch(UDP& socket, const str* data, int count);
