// provisioning/tftp_sender.h -- the DATA blocks of the TFTP read transfers,
// sent by a few sender threads instead of the main thread. Most of a send's
// cost is the kernel handing the datagram to its receiver and waking it (on
// loopback and in a virtual machine most of all); the main thread would pay
// it for every block of every transfer one after the other, while the
// senders pay it side by side, and the main thread goes back to its poll.
// Owns:    the sender threads (started at the first send, never stopped),
//          their queues, and each transfer's duplicate of its socket's
//          descriptor, closed when the transfer and its queued sends are gone.
// Lock:    one std::mutex per sender, held only to queue and to take the
//          queue; the callers' ctrl_run_mutex is not needed here.
// Runs on: callers on main and the HTTP worker; the sends on the senders.
#pragma once

#include <memory>

#include "net/ip_adr.h"
#include "net/udp.h"
#include "runtime/str.h"

// A descriptor of a transfer's socket that the sender threads may use.
struct tftp_send_socket {
    int fd = -1;
    tftp_send_socket() = default;
    tftp_send_socket(const tftp_send_socket&) = delete;
    tftp_send_socket& operator=(const tftp_send_socket&) = delete;
    ~tftp_send_socket();
};

// A handle for sends through the socket; null when its descriptor could not
// be duplicated (the caller then sends itself).
std::shared_ptr<tftp_send_socket> tftp_send_handle_of(const UDP& socket);

// Queues the packet to the destination on the sender of the lane (the
// transfer's port: one transfer's packets leave in the order queued).
void tftp_send_later(const std::shared_ptr<tftp_send_socket>& handle, int lane, const ip_adr& destination,
                     const str& packet);
