// provisioning/tftp_transfer.h -- one TFTP transfer after its request was
// accepted: the DATA blocks of a read (a file of tftp/, read ahead a few
// blocks at a time, or a generated text) and their retransmission, the ACKs
// of a write and the store of its data, ERROR 5 to strangers, the idle limit.
// Plain RFC 1350: 512-byte blocks, no options.
// The steps are driven by one thread at a time: the transfer's worker
// (tftp_workers.h) in the daemon, the fuzz target in its run. They read no
// setting: what a setting decides is taken at the request, on main.
// Owns:    each tftp_transfer (its socket, its file descriptor, its texts);
//          the table of running requests (peer and name of every live
//          transfer), for the repetition check of new requests.
// Lock:    none for the steps. running_lock (a std::mutex in
//          tftp_transfer.cpp) guards the table of running requests, held only
//          to look up, add or remove an entry, never across a system call.
//          The store of an upload takes ctrl_run_mutex, as every writer of
//          tftp/ does; nothing calls a step with it held.
// Runs on: tftp_open_transfer and tftp_request_running on main (or the fuzz
//          target); the steps and the destructor on the transfer's worker.
#pragma once

#include <memory>

#include "net/ip_adr.h"
#include "net/udp.h"
#include "runtime/str.h"
#include "runtime/time.h"

struct tftp_transfer {
    UDP socket;             // the transfer's own socket, its destination the peer
    ip_adr peer;            // the requester; every packet of the transfer goes there
    int port = 0;           // the socket's local port
    str name;               // as requested, query part included
    bool reading = true;    // a read request; false: a write
    bool finished = false;  // ended: its driver drops it

    // Read: the bytes not sent yet are content from content_at on; with a
    // file (fd >= 0) more are read into it as it runs short.
    int fd = -1;
    bool at_end_of_file = false;
    str content;
    int content_at = 0;
    str last_packet;        // the DATA packet in flight
    int transmissions = 0;  // of last_packet so far
    int block = 1;          // read: the block in flight; write: the next one expected
    bool last_block = false;

    // Write.
    bool may_store = false; // the data are kept and stored in tftp/ at the end
    str received;
    int received_bytes = 0;
    bool write_done = false;

    rtimestamp retransmit_at;   // zero: nothing to retransmit
    rtimestamp idle_until;      // no progress by then ends the transfer

    tftp_transfer() = default;
    tftp_transfer(const tftp_transfer&) = delete;
    tftp_transfer& operator=(const tftp_transfer&) = delete;
    ~tftp_transfer();   // closes the file and the socket, leaves the running table
};

// A transfer on a new socket bound to the address given, entered in the
// running table; null when no socket could be opened (logged).
std::unique_ptr<tftp_transfer> tftp_open_transfer(const str& bind_address, const ip_adr& peer, const str& name);
// Whether a transfer of that name to that peer is running.
bool tftp_request_running(const ip_adr& peer, const str& name);

// The first packet: DATA block 1 of a read, ACK 0 of a write.
void tftp_transfer_begin(tftp_transfer& t, const rtimestamp& now);
// A datagram on the transfer's socket from the sender given.
void tftp_transfer_on_packet(tftp_transfer& t, const str& packet, const ip_adr& sender, const rtimestamp& now);
// Retransmission and the idle limit, due or not.
void tftp_transfer_on_time(tftp_transfer& t, const rtimestamp& now);
// When tftp_transfer_on_time has something to do next.
rtimestamp tftp_transfer_deadline(const tftp_transfer& t);
