// media/rtp_socket_pool.h -- RTP and RTCP socket pairs opened ahead of the
// ports that will use them, and the sets of released ports kept for reuse.
// Opening and closing four sockets (socket, bind, options, close) was part
// of every dialog; a port now takes a ready set, and a job on the SIP worker
// opens the next ones after that work is done. A set is opened exactly as a
// port opens its own (a random even port of the range, up to ten tries) and
// handed to one port only.
// In the daemon (rtp_socket_pool_reuse_sets), a released port's set rests
// for rtp_socket_rest_ms before it joins the pool again instead of being
// closed: long enough that the old far end, which got or sent the BYE,
// has stopped sending. A set still read by the RTP loop's ring (its receive
// not yet taken off) rests on. Only a range without a free pair hands out a
// set before its rest is over. Takes draw a pooled set at random, so the
// order of reuse tells nothing. Whatever reached a set before its take is
// dropped at the take. Sets the pool has no room for are closed by the job.
// Otherwise (tests driving ports alone) a released set is closed at once.
// Owns:    the pooled, resting and closing sets and the refill timer.
// Lock:    srv_run_mutex, held by the takers, the releasing ports and the job.
// Runs on: the SIP threads.
#pragma once

#include "net/udp.h"

class call_port;

// The pool is topped up to this many new sets.
static const int rtp_socket_pool_size = 4;
// How long a released set rests before it is handed out again.
extern int rtp_socket_rest_ms;

// The sockets of one port: RTP on an even number, RTCP on the one above, for
// each family the host has (an absent family's handles stay closed).
struct rtp_socket_set {
    UDP rtp4, rtcp4, rtp6, rtcp6;
    int port = 0;
    str tos;        // the DSCP marking its sockets carry
};

// Opens a set on a fresh port of the range (up to ten tries); false, with
// every handle closed, when none could be opened.
bool open_rtp_socket_set(rtp_socket_set& set);
void close_rtp_socket_set(rtp_socket_set& set);

// Moves a pooled set into out (one drawn at random, after the rested sets
// joined) and, once the pool runs low, arms the refill; false when the pool
// has none that still fits (its port outside today's range or its families
// not the host's: such a set is closed). Datagrams that reached a pooled
// socket before its port took it are dropped.
bool rtp_socket_pool_take(rtp_socket_set& out);
// When the range has no free pair left: the longest-resting set the RTP
// loop let go of, its rest cut short (a port without media would be worse),
// with what waited dropped; false when there is none.
bool rtp_socket_pool_take_resting(rtp_socket_set& out);
// The refill job: closes what waits to be closed, lets the rested sets join
// and opens sets until the pool holds rtp_socket_pool_size.
void rtp_socket_pool_fill();
// Closes every pooled, resting and closing set.
void rtp_socket_pool_clear();
// On: released sets rest and are reused, and the closes are left to the
// refill job; off (the start): released sets are closed at once.
void rtp_socket_pool_reuse_sets(bool on);
int rtp_socket_pool_count();
int rtp_socket_resting_count();

// The port stops using the pair of one family (the destination is of the
// other): while sets are reused the pair is kept aside, unread, to go back
// with the set; else it is closed.
void rtp_socket_set_aside_pair(call_port& port, bool ipv6);
// The port lets go of all its media sockets (release): a whole set rests
// before its reuse, anything else is closed. The port's handles are new and
// closed afterwards, so no copy of them reaches the next user.
void rtp_socket_give_back(call_port& port);
