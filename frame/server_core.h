// frame/server_core.h -- the server-core loops: the RTP thread (media sockets
// and the media clock jobs, with its load meter), the SIP thread (SIP UDP
// sockets with STUN, the SIP TCP and TLS listeners with accept pacing, the DNS
// client sockets) and one thread per SIP stream connection.
// Owns:    rtp_busy_ns, rtp_wait_ns, sip_threads, sip_thread_number,
//          max_sip_threads.
// Lock:    srv_run_mutex, held by each of these threads except while it waits
//          (poll, semaphore, sleep); every handler they call runs under it.
//          The two load sums are written by the RTP thread and read and reset
//          by get_rtp_thread_load without the lock.
// Runs on: the RTP thread, the SIP thread, the SIP connection threads.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <set>

#include "runtime/str.h"
#include "runtime/time.h"
#include "sip/sip_ports.h"

extern std::atomic<int64_t> rtp_busy_ns;
extern std::atomic<int64_t> rtp_wait_ns;

// Connection thread number -> key of its connection.
extern std::map<int, str> sip_threads;
extern int sip_thread_number;
extern int max_sip_threads;

// The thread bodies; they never return.
void run_anvil_rtp();
void run_anvil_sip();
// The same loops, ending at the first pass that finds *stop true (tests wake
// them with a job or a datagram). They take and release srv_run_mutex.
void run_rtp_loop(const std::atomic<bool>* stop);
void run_sip_loop(const std::atomic<bool>* stop);

// Percent of the RTP thread's time spent working since the last call; resets
// the sums. 0 when nothing was measured.
int get_rtp_thread_load();
// Adds one pass; passes with a time unset, a negative span or more than 50 ms
// of work are left out.
void account_rtp_load(const rtimestamp& work_start, const rtimestamp& wait_start, const rtimestamp& wait_end);

// One datagram read from a SIP UDP socket: a refused send, STUN or SIP.
void sip_udp_datagram(const str& name, UDP& socket, const str& datagram, const ip_adr& sender);

// The SIP thread, srv_run_mutex held: accepts the listener's next connection
// and starts its reader thread.
void accept_sip_connection(sip_tcp_port& entry);
// A connection the SIP stack opened and entered in sip_connections under the
// name: its thread number and reader thread (srv_run_mutex held).
void start_opened_sip_connection(const str& name);
// srv_run_mutex held; releases it while the thread is created.
void start_sip_connection_thread(int number);
void sip_connection_thread(int number);
// Milliseconds from its accept within which a stream connection must carry a
// SIP message, keep-alives not counting (32 s); tests shorten it.
extern int sip_first_message_time_limit_ms;
// The read loop of one connection, srv_run_mutex held.
void read_sip_connection(const str& key);
// Logs each key and removes its registration, in key order.
void remove_connection_registrations(const std::set<str>& keys);
// Entries of sip_threads; takes srv_run_mutex itself (the status line).
int get_sip_thread_count();
