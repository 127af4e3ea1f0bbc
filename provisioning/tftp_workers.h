// provisioning/tftp_workers.h -- the TFTP worker threads: each serves the
// transfers handed to it to their end, on its own: it waits on an epoll set
// of their sockets (and of its wake-up descriptor) until a datagram comes or
// the next retransmission or idle limit is due, receives the ACKs and DATA,
// reads the next blocks and sends them. The main thread only decides the
// requests (tftp_server.h), so 50 running transfers take no pass of the
// main loop at all and share the CPUs as several threads.
// Owns:    the workers (started at the first hand-off, never stopped), their
//          epoll and wake-up descriptors, their inboxes, and every transfer
//          handed on, until it ends.
// Lock:    one std::mutex per worker guards its inbox, held only to add or to
//          take the queued transfers; the wake-up write and every socket call
//          happen outside it. No other lock on the hot path (the access list
//          check takes its own short one).
// Runs on: tftp_hand_to_worker on main; everything else on the workers.
#pragma once

#include <memory>

#include "provisioning/tftp_transfer.h"

// Starts the transfer on a worker, which owns it from here on.
void tftp_hand_to_worker(std::unique_ptr<tftp_transfer> t);
