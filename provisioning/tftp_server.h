// provisioning/tftp_server.h -- the TFTP server's requests: a read request is
// answered with a file of tftp/ or, when there is none, with the file
// generated for the device that asks; a write request is received and stored
// in tftp/ when tftp_write allows it. The request is decided here, on main,
// under the application's lock (the access list is checked by the main loop
// before); the transfer it starts, with its own socket, its open file or its
// generated text, is then handed to a TFTP worker (tftp_workers.h), which
// serves it to the end without this lock. Plain RFC 1350: 512-byte blocks,
// no options, the mode ignored.
// Owns:    nothing but what the request builds, until it is handed on.
// Lock:    ctrl_run_mutex, held by the callers of both entry points.
// Runs on: main (the server sockets' datagrams); the fuzz target.
#pragma once

#include <memory>

#include "net/ip_adr.h"
#include "net/udp.h"
#include "provisioning/tftp_transfer.h"
#include "runtime/str.h"

// A datagram on a server socket: a read or write request, whose transfer is
// handed to a worker; anything else is ignored.
void tftp_dispatch_request(UDP& socket, const str& packet, const ip_adr& sender);
// The same without the hand-off: the transfer the request starts (not begun
// yet), null when it starts none (the answer, if any, already sent).
std::unique_ptr<tftp_transfer> tftp_accept_request(UDP& socket, const str& packet, const ip_adr& sender);
