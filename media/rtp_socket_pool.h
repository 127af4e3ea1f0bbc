// media/rtp_socket_pool.h -- RTP and RTCP socket pairs opened ahead of the
// ports that will use them. Opening two or four sockets (socket, bind,
// non-blocking) was part of every new dialog's set-up, inside the command or
// request that started it; a port now takes a ready set and a job on the SIP
// worker opens the next one after that work is done. A set is opened exactly
// as a port opens its own (a random even port of the range, up to ten
// tries), handed to one port only, and the port closes it at release as any.
// Owns:    the pooled sets (at most rtp_socket_pool_size) and the refill timer.
// Lock:    srv_run_mutex, held by the takers and the refill job.
// Runs on: the SIP threads.
#pragma once

#include "net/udp.h"

static const int rtp_socket_pool_size = 4;

// The sockets of one port: RTP on an even number, RTCP on the one above, for
// each family the host has (an absent family's handles stay closed).
struct rtp_socket_set {
    UDP rtp4, rtcp4, rtp6, rtcp6;
    int port = 0;
    str tos;        // the DSCP marking its sockets carry (tos_rtp when pooled)
};

// Opens a set on a fresh port of the range (up to ten tries); false, with
// every handle closed, when none could be opened.
bool open_rtp_socket_set(rtp_socket_set& set);
void close_rtp_socket_set(rtp_socket_set& set);

// Moves a pooled set into out and, once half the pool is gone, arms the
// refill; false when the pool has
// none that still fits (its port outside today's range or its families not
// the host's: such a set is closed). Datagrams that reached a pooled socket
// before its port took it are dropped.
bool rtp_socket_pool_take(rtp_socket_set& out);
// Opens sets until the pool is full (the refill job).
void rtp_socket_pool_fill();
// Closes every pooled set.
void rtp_socket_pool_clear();
int rtp_socket_pool_count();
