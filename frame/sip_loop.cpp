// frame/sip_loop.cpp -- run_anvil_sip: the SIP thread's loop over the SIP UDP
// sockets (SIP and STUN), the SIP TCP and TLS listeners (accepts paced by
// setting sip_rate and held back at setting sip_threads connections) and the
// two DNS client sockets.
#include <errno.h>
#include <limits.h>

#include <memory>
#include <vector>

#include "corebus/corebus.h"
#include "frame/process.h"
#include "frame/server_core.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "sip/sip_connection.h"
#include "sip/sip_ports.h"
#include "sip/sip_ports_wake.h"
#include "sip/transactions.h"
#include "sip/receive_filter.h"
#include "net/dns_sockets.h"
#include "net/poll_set.h"
#include "net/stream_framing.h"
#include "net/stun_sip.h"
#include "net/udp_batch.h"
#include "net/udp_ring.h"
#include "runtime/encoding.h"
#include "runtime/log.h"
#include "runtime/protocol_words.h"
#include "runtime/timeout.h"

// An idle log line every this many passes without anything ready.
static const uint64_t idle_log_passes = 60;

void sip_udp_datagram(const str& name, UDP& socket, const str& datagram, const ip_adr& sender)
{
    if (datagram.empty()) {
        // The kernel reported an earlier send as refused; a read that found
        // nothing at all (the socket was reopened meanwhile) has no sender.
        if (!sender.adr.empty())
            on_connection_refused(c_udp, sender);
        return;
    }
    if (stun_on_sip_datagram(socket, datagram, sender))
        return;
    str message = cut_complete_message(datagram, true);
    if (!message.empty()) {
        receive_sip_packet(name, message, sender, c_udp);
        return;
    }
    if (datagram.length() > 4 && log_enabled(1, 8))
        log_message(1, 8,
                    str::format("Illegal pdu(%s=%d): %s", ip_port_to_string(sender), datagram.length(),
                                to_hex(datagram.left(100), false)),
                    str::null);
}

// Milliseconds before the listeners may be polled again; 0 or less: now.
static int accept_wait(const rtimestamp& last_accept, int interval)
{
    if ((int)sip_threads.size() >= max_sip_threads)
        return interval;
    if (last_accept.ns != 0)
        return interval - (int)rtimestamp::now().ms_since(last_accept);
    return 0;
}

// The datagrams a ready socket has queued are read with one call: a peer's
// answers often come back to back (a 180 and the 200 behind it), and each
// read and wait of its own was a system call, the wait often a wake-up too.
// Each datagram is 64 kB at most, as a single read took.
static const int datagram_room = 65536;
static const int datagrams_a_read = 8;

struct udp_read_buffers {
    std::unique_ptr<char[]> bytes{new char[(size_t)datagram_room * datagrams_a_read]};
    udp_datagram datagrams[datagrams_a_read];
};

// Runs the jobs of sip_thread_queue that are due now, as its worker would.
// At the end of a pass too: the worker, woken for a job's due time, still has
// to be scheduled and to take srv_run_mutex (some tenths of a millisecond
// under load), while this thread holds the lock already; the command drain's
// run at the end of a StartDialog's pause is the one that counts.
// At most so many at a pass's end: the sockets are not held up behind jobs.
static const int due_jobs_a_pass = 32;
// And between two datagrams of a pass: a pass of eight datagrams takes some
// tenths of a millisecond, which the drain's run, due meanwhile, would
// otherwise wait out behind them.
static const int due_jobs_between_datagrams = 4;

static void run_due_sip_jobs(int most)
{
    for (int i = 0; i < most && sip_thread_queue.fire_first_if_due(); i++) {
    }
}

static void read_udp_ports(const poll_set& ready, udp_read_buffers& buffers)
{
    // The names first: a handler may reopen the ports.
    std::vector<str> names;
    for (const auto& [name, socket] : sip_udp_ports)
        names.push_back(name);
    for (const str& name : names) {
        auto entry = sip_udp_ports.find(name);
        if (entry == sip_udp_ports.end())
            continue;
        if (!ready.readable(entry->second.fd()))
            continue;
        int count = udp_receive_each(entry->second, buffers.datagrams, datagrams_a_read, buffers.bytes.get(),
                                     datagram_room);
        for (int i = 0; i < count; i++) {
            // A datagram's handling, or a job run between two, may have
            // closed or reopened the port.
            entry = sip_udp_ports.find(name);
            if (entry == sip_udp_ports.end())
                break;
            udp_datagram& d = buffers.datagrams[i];
            sip_udp_datagram(name, entry->second, d.data, d.sender);
            d.data = str();
            if (i + 1 < count)
                run_due_sip_jobs(due_jobs_between_datagrams);
        }
    }
}

// Each accept releases srv_run_mutex while its thread starts, so the map is
// looked up again by name for every listener.
static void accept_ready(const poll_set& ready, rtimestamp& last_accept)
{
    std::vector<str> names;
    for (const auto& [name, port] : sip_tcp_ports)
        if (ready.readable(TCP::fd(port.socket)))
            names.push_back(name);
    for (const str& name : names) {
        auto entry = sip_tcp_ports.find(name);
        if (entry == sip_tcp_ports.end())
            continue;
        accept_sip_connection(entry->second);
        last_accept = rtimestamp::now();
    }
}

static void read_dns_sockets(const int (&fds)[dns_socket_count], const poll_set& ready)
{
    int wake = dns_wake_fd();
    if (wake >= 0 && ready.readable(wake))
        dns_wake_clear();
    for (int i = 0; i < dns_socket_count; i++)
        if (fds[i] >= 0 && ready.readable(fds[i]))
            dns_socket_read(i);
}

// The UDP datagrams a pass sends (answers, requests, the RTCP BYE of a call's
// end) are queued on a ring of this thread and leave together, with one
// system call, when the pass lets srv_run_mutex go: no other thread can close
// a socket with a send queued on it before that, and the datagrams to one
// destination keep their order. Without io_uring each goes out at once. The
// ring leaves the table of registered files to the RTP loop's.
static const unsigned pass_ring_entries = 32;

void run_sip_loop(const std::atomic<bool>* stop)
{
    udp_ring pass_ring;
    bool ring_attached = !udp_ring_attached() && pass_ring.open(pass_ring_entries, false);
    if (ring_attached)
        udp_ring_attach(&pass_ring);
    srv_run_mutex.lock();
    // Commands queued before the threads ran (the Reset of a first start's
    // restore among them) take effect before the first request is read: a
    // Reset that ran later dropped a REGISTER waiting for its policy.
    run_due_sip_jobs(INT_MAX);
    open_sip_udp_ports();
    rtimestamp last_accept;
    int rate = get_setting(setting_sip_rate).to_int();
    int interval = rate > 0 ? 1000 / rate : 0;
    max_sip_threads = get_setting(setting_sip_threads).to_int();
    uint64_t idle_passes = 0;
    poll_set ready;
    udp_read_buffers buffers;
    // The events of one pass wake the application's worker once, and only
    // after the pass let srv_run_mutex go: woken under it, a worker whose
    // handling takes the core's lock (commands run in process) found it
    // still held and slept a second time.
    bool posts_held = false;
    while (!stop->load()) {
        ready.clear();
        unsigned generation = sip_ports_generation;
        for (const auto& [name, socket] : sip_udp_ports)
            ready.add(socket.fd());
        int wait = accept_wait(last_accept, interval);
        bool listening = wait <= 0;
        if (listening)
            for (const auto& [name, port] : sip_tcp_ports)
                ready.add(TCP::fd(port.socket));
        int dns_fds[dns_socket_count];
        dns_sockets_refresh(dns_fds);
        for (int fd : dns_fds)
            ready.add(fd);
        ready.add(dns_wake_fd());
        int ports_wake = sip_ports_wake_fd();
        ready.add(ports_wake);
        udp_ring_flush_attached();
        sip_loop_wait_begins();
        srv_run_mutex.unlock();
        if (posts_held) {
            posts_held = false;
            ctrl_posts_release();
        }
        // Without the listeners the wait ends in time to add them again.
        int count = ready.wait_ms(listening ? -1 : wait);
        int error = errno;
        sip_loop_wait_ends();
        srv_run_mutex.lock();
        if (count < 0) {
            if (error != EINTR && error != EBADF && log_enabled(0, 4))
                log_message(0, 4, str::format("select returns error %d (sip)", error), str::null);
            continue;
        }
        if (count == 0) {
            uint64_t c = idle_passes++;
            if (c != 0 && c % idle_log_passes == 0 && log_enabled(0, 4))
                log_message(0, 4, str::format("SIP client waited for %d sec!", (int)((c + 1) / 2)), str::null);
            continue;
        }
        idle_passes = 0;
        if (ports_wake >= 0 && ready.readable(ports_wake))
            sip_ports_wake_clear();
        // Reopened while this thread waited: poll the new sockets first.
        if (generation != sip_ports_generation)
            continue;
        ctrl_posts_hold();
        posts_held = true;
        read_udp_ports(ready, buffers);
        if (listening)
            accept_ready(ready, last_accept);
        read_dns_sockets(dns_fds, ready);
        run_due_sip_jobs(due_jobs_a_pass);
    }
    udp_ring_flush_attached();
    srv_run_mutex.unlock();
    if (ring_attached)
        udp_ring_attach(nullptr);
    if (posts_held)
        ctrl_posts_release();
}

void run_anvil_sip()
{
    static const std::atomic<bool> never{false};
    run_sip_loop(&never);
}
