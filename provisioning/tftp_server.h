// provisioning/tftp_server.h -- the TFTP server: read requests answered with
// a file of tftp/ or, when there is none, with the file generated for the
// device that asks; write requests received and stored in tftp/ when
// tftp_write allows it. Each transfer has a socket of its own, polled by the
// main loop beside the server sockets. Plain RFC 1350: 512-byte blocks, no
// options, the mode ignored.
// Owns:    tftp_transfers (the only owner of each transfer).
// Lock:    ctrl_run_mutex, held by every entry point and timer callback.
// Runs on: main (packets); the HTTP worker (retransmission and idle timers);
//          the DATA blocks leave through the sender threads (tftp_sender.h).
#pragma once

#include <map>
#include <memory>

#include "net/ip_adr.h"
#include "net/udp.h"
#include "runtime/str.h"
#include "runtime/timeout.h"

struct tftp_send_socket;

// One transfer, kept in tftp_transfers under its socket's local port.
struct tftp_transfer {
    UDP socket;             // the transfer's own socket, port chosen by the system
    ip_adr peer;            // the requester; every packet of the transfer goes there
    bool from_file = false; // the data come from fd (else from content)
    int fd = -1;
    str content;            // the part of a generated file not sent yet
    timeout idle_timer;     // 60 s without progress ends the transfer
    timeout retransmit_timer;
    str last_packet;        // the DATA packet in flight
    std::shared_ptr<tftp_send_socket> sender;   // DATA goes out through the sender threads; null: sent here
    int retries = 0;        // transmissions of last_packet so far
    int block = 1;          // read: the block in flight; write: the next one expected
    bool last_block = false;
    str name;               // as requested, query part included
    str received;           // upload data so far (kept only when they may be stored)
    int received_bytes = 0;
    bool write_done = false;

    tftp_transfer() = default;
    tftp_transfer(const tftp_transfer&) = delete;
    tftp_transfer& operator=(const tftp_transfer&) = delete;
    ~tftp_transfer();
};

extern std::map<int, tftp_transfer> tftp_transfers;

// A datagram on a server socket: a read or write request; anything else is
// ignored.
void tftp_dispatch_request(UDP& socket, const str& packet, const ip_adr& sender);
// A datagram on the socket of the transfer of that port.
void tftp_transfer_on_packet(int port, const str& packet, const ip_adr& sender);
