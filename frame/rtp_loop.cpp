// frame/rtp_loop.cpp -- run_anvil_rtp: the RTP thread's loop over the media
// sockets of the call ports, music on hold and paging, and the media clock
// jobs of rtp_thread_queue. Each pass reads what waits on every socket found
// ready: an RTP or pass-through socket (edge-triggered) is read up to
// rtp_batch datagrams a call until it is empty, or carried into the next pass
// after rtp_reads_per_pass full calls; the others (level-triggered) give one
// datagram a pass and are found again on the next. After a pass's work its
// queued sends leave together (net/udp_ring.h). After a pass that
// found sockets ready the next wait starts rtp_gather_us after that wake-up
// at the earliest, so that one wake-up serves the packets of many streams.
// When the kernel takes standing receives on the ring, the RTP and pass-
// through sockets are not read here: the kernel reads them into the ring's
// buffers while the loop waits on the ring, and a pass hands each datagram
// taken, in the order they came, to the same handlers, asking for the cache
// lines of the next datagrams' ports meanwhile (512 ports' fields do not stay
// in the cache between two packets of one port).
#include <errno.h>
#include <time.h>

#include <vector>

#include "media/call_port.h"
#include "frame/process.h"
#include "frame/rtp_watch.h"
#include "frame/server_core.h"
#include "media/rtp_destination.h"
#include "media/rtp_receive.h"
#include "net/udp_batch.h"
#include "net/udp_ring.h"
#include "runtime/log.h"
#include "runtime/timeout.h"

// A job further away than this is not waited for in one go: the loop wakes
// after rtp_short_wait_ms and computes again.
static const unsigned rtp_longest_wait_ms = 300;
static const int rtp_short_wait_ms = 200;
static const int rtp_buffer_size = 65536;
// Datagrams read from one RTP or pass-through socket in one call.
static const int rtp_batch = 8;
// Full reads of one socket in a pass before the others get their turn.
static const int rtp_reads_per_pass = 8;
// The least time from a wake-up that found sockets ready to the next wait:
// 25 600 packets a second then come some 50 to a wake-up instead of a few,
// and a 20-ms stream is held up by at most this much. The wait is cut short
// for a media job that falls due earlier.
static const int64_t rtp_gather_us = 2000;
// Sends one pass may queue before the ring is flushed on its own.
static const unsigned rtp_ring_entries = 512;
// The ring's receive buffers: 1024 of 2 kB lend each of 512 ports two
// datagrams between passes; a socket whose receive found none left is
// armed again after the pass gave them back (its datagrams wait in the
// socket meanwhile).
static const unsigned rtp_receive_buffers = 1024;
static const unsigned rtp_receive_buffer_size = 2048;
// How often the loop walks over every media socket for one opened without
// being announced (see frame/rtp_watch.h).
static const int rtp_walk_interval_ms = 1000;

// The datagrams taken from one pass-through socket, in their order, to every
// listening port's socket of the same media line.
static void relay_passthrough(call_port& port, int key, passthrough_entry& entry, const udp_datagram* got,
                              int count, const rtimestamp& now)
{
    str taken[rtp_batch];
    int n = 0;
    int64_t payload_bytes = 0;
    for (int i = 0; i < count; i++) {
        const udp_datagram& d = got[i];
        // A new source only from the peer's host, as for the port's own RTP.
        if (d.data.empty() || (d.sender != entry.remote && !call_port_accepts_media_from(port, d.sender)) ||
            !call_port::check_passthrough_source(entry, d.sender, d.data, now))
            continue;
        port.last_passthrough = now;
        port.passthrough_packets++;
        port.passthrough_bytes += (uint64_t)d.data.length();
        payload_bytes += d.data.length() - 12;
        taken[n++] = d.data;
    }
    if (n == 0)
        return;
    for (int index : port.listeners) {
        if (index < 0 || index >= call_port_slots || call_port::is_free(call_ports[index]))
            continue;
        call_port& listener = call_ports[index];
        listener.relayed_packets += (uint32_t)n;
        listener.relayed_bytes += (uint64_t)payload_bytes;
        auto target = listener.passthrough.find(key);
        if (target == listener.passthrough.end() || is_unset_address(target->second.remote))
            continue;
        target->second.socket.set(target->second.remote);
        udp_send_batch(target->second.socket, taken, n);
    }
}

struct rtp_read_buffers {
    std::vector<char> bytes = std::vector<char>((size_t)rtp_batch * rtp_buffer_size);
    udp_datagram got[rtp_batch];
};

// One read of the RTP datagrams waiting on a port's socket, in order, to its
// receive path. A port that wants each packet's kernel receive time reads
// them one at a time (the kernel keeps the time of the last one read only); a
// handler that closes or reopens the socket ends the batch. True when the
// read was full: more may wait.
static bool serve_rtp_once(rtp_watch_set& set, int i, UDP* socket, call_port& port, const rtimestamp& now,
                           rtp_read_buffers& buffers)
{
    bool timed = port.wants_receive_times();
    int max = timed ? 1 : rtp_batch;
    int count = udp_receive_batch(*socket, buffers.got, max, buffers.bytes.data(), rtp_buffer_size);
    for (int k = 0; k < count; k++) {
        if (k > 0 && set.ready_socket(i) != socket)
            return false;
        uint32_t kernel = timed ? get_socket_receive_time(*socket) : 0;
        call_port::receive_rtp(port, buffers.got[k].data, buffers.got[k].sender, now, kernel);
    }
    return count == max;
}

// The socket is read until it is empty (it is edge-triggered), at most
// rtp_reads_per_pass full reads; a socket left with more is carried.
static void serve_rtp(rtp_watch_set& set, int i, UDP* socket, call_port& port, const rtimestamp& now,
                      rtp_read_buffers& buffers)
{
    for (int reads = 0; serve_rtp_once(set, i, socket, port, now, buffers);) {
        if (++reads == rtp_reads_per_pass || set.ready_socket(i) != socket) {
            if (set.ready_socket(i) == socket)
                set.carry(i);
            return;
        }
    }
}

// What waits on a ready socket to the handler of its owner. A handler may
// close, reopen or hand over any socket, so each ready one is checked against
// its owner just before it is read.
static void serve_ready(rtp_watch_set& set, int i, const rtimestamp& now, rtp_read_buffers& buffers)
{
    UDP* socket = set.ready_socket(i);
    if (!socket)
        return;
    rtp_watch_owner owner = set.ready_owner(i);
    if (owner.kind == rtp_watch_rtp4 || owner.kind == rtp_watch_rtp6) {
        serve_rtp(set, i, socket, call_ports[owner.index], now, buffers);
        return;
    }
    if (owner.kind == rtp_watch_passthrough) {
        call_port& port = call_ports[owner.index];
        for (int reads = 0;; reads++) {
            if (reads == rtp_reads_per_pass) {
                set.carry(i);
                return;
            }
            int count = udp_receive_batch(*socket, buffers.got, rtp_batch, buffers.bytes.data(), rtp_buffer_size);
            auto entry = port.passthrough.find(owner.key);
            if (entry != port.passthrough.end() && count > 0)
                relay_passthrough(port, owner.key, entry->second, buffers.got, count, now);
            if (count < rtp_batch || set.ready_socket(i) != socket)
                return;
        }
    }
    str datagram;
    ip_adr sender;
    socket->receive_from(datagram, sender, buffers.bytes.data(), rtp_buffer_size);
    switch (owner.kind) {
    case rtp_watch_rtcp4:
    case rtp_watch_rtcp6:
        call_port::receive_rtcp(call_ports[owner.index], datagram, sender, now);
        break;
    case rtp_watch_t38_4:
    case rtp_watch_t38_6:
        call_port::receive_t38(call_ports[owner.index], datagram, sender, now);
        break;
    case rtp_watch_moh4:
    case rtp_watch_moh6: {
        int index = 0;
        for (moh_rtp& stream : moh_rtps)
            if (index++ == owner.index)
                moh_rtp_receive(stream, datagram, sender);
        break;
    }
    default:
        // The paging sockets only send: whatever arrives on them is dropped.
        break;
    }
}

// The call port an upcoming ring datagram goes to, null for another owner.
static const call_port* upcoming_rtp_port(const rtp_watch_set& set, const udp_ring& ring, size_t ahead)
{
    rtp_watch_owner owner = set.owner_at(ring.upcoming_fd(ahead));
    if ((owner.kind != rtp_watch_rtp4 && owner.kind != rtp_watch_rtp6) || owner.index < 0 ||
        owner.index >= call_port_slots)
        return nullptr;
    return &call_ports[owner.index];
}

// While one datagram is handled, the ports of the next four come into the
// cache a step at a time: the fourth its own fields, the third what those
// point to, the second its destinations' fields, the next what those point
// to.
static void prefetch_upcoming(const rtp_watch_set& set, const udp_ring& ring)
{
    if (const call_port* port = upcoming_rtp_port(set, ring, 3))
        call_port_prefetch_receive(*port);
    if (const call_port* port = upcoming_rtp_port(set, ring, 2))
        call_port_prefetch_links(*port);
    if (const call_port* port = upcoming_rtp_port(set, ring, 1))
        call_port_prefetch_relay(*port);
    if (const call_port* port = upcoming_rtp_port(set, ring, 0))
        call_port_prefetch_send(*port);
    ring.prefetch_upcoming_bytes(1);
}

// The datagrams the ring's standing receives took, in the order they came,
// to the same handlers as those read here; one whose socket no longer
// belongs to its owner is dropped (and its receive taken off).
static void serve_ring_datagrams(rtp_watch_set& set, udp_ring& ring, const rtimestamp& now,
                                 rtp_read_buffers& buffers)
{
    udp_datagram& got = buffers.got[0];
    udp_ring_datagram d;
    for (size_t ahead = 0; ahead < 4; ahead++)
        if (const call_port* port = upcoming_rtp_port(set, ring, ahead))
            call_port_prefetch_receive(*port);
    for (size_t ahead = 0; ahead < 2; ahead++)
        if (const call_port* port = upcoming_rtp_port(set, ring, ahead))
            call_port_prefetch_links(*port);
    if (const call_port* port = upcoming_rtp_port(set, ring, 0))
        call_port_prefetch_relay(*port);
    ring.prefetch_upcoming_bytes(0);
    ring.prefetch_upcoming_bytes(1);
    while (ring.next_datagram(d)) {
        prefetch_upcoming(set, ring);
        rtp_watch_owner owner;
        UDP* socket = set.socket_of(d.fd, owner);
        if (!socket || d.length == 0)
            continue;
        udp_sender_from_sockaddr(*(const sockaddr_storage*)d.sender, d.sender_length, got.sender);
        call_port& port = call_ports[owner.index];
        if (owner.kind == rtp_watch_passthrough) {
            auto entry = port.passthrough.find(owner.key);
            got.data = str(d.data, d.length);
            if (entry != port.passthrough.end())
                relay_passthrough(port, owner.key, entry->second, &got, 1, now);
            continue;
        }
        // A port that began to want receive times after its receive was
        // armed gets the time of the last datagram the kernel took. The
        // datagram is read where the ring received it: only a stage that
        // keeps its payload copies that.
        uint32_t kernel = port.wants_receive_times() ? get_socket_receive_time(*socket) : 0;
        rtp_receive_bytes(port, (const u8*)d.data, d.length, nullptr, got.sender, now, kernel);
    }
}

static void read_ready_sockets(rtp_watch_set& set, int count, const rtimestamp& wait_end,
                               rtp_read_buffers& buffers)
{
    rtimestamp now = wait_end.ns != 0 ? wait_end : rtimestamp::now();
    if (udp_ring* ring = set.receive_ring())
        serve_ring_datagrams(set, *ring, now, buffers);
    for (int i = 0; i < count; i++)
        serve_ready(set, i, now, buffers);
}

// What is left of the gathering time after a wake-up that found sockets
// ready at last_ready (0 when none did), at most us.
static int64_t gather_left_us(const rtimestamp& last_ready, int64_t us)
{
    if (last_ready.is_zero())
        return 0;
    int64_t left = rtp_gather_us - (rtimestamp::now().ns - last_ready.ns) / 1000;
    if (left > rtp_gather_us)
        left = rtp_gather_us;
    if (left > us)
        left = us;
    return left > 0 ? left : 0;
}

static void sleep_us(int64_t us)
{
    timespec t = {(time_t)(us / 1000000), (long)(us % 1000000) * 1000};
    while (nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
}

static void log_select_error(int error)
{
    if (error != EINTR && error != EBADF && log_enabled(0, 4))
        log_message(0, 4, str::format("select returns error %d (rtp)", error), str::null);
}

// Without an epoll set (out of descriptors) the loop goes on with the media
// clock alone and tries again on every pass.
static bool open_watch_set(rtp_watch_set& set, bool& reported)
{
    if (set.is_open() || set.open()) {
        reported = false;
        return true;
    }
    if (!reported && log_enabled(0, 1))
        log_message(0, 1, str::format("RTP loop: no epoll set (errno %d), media sockets are not read", errno),
                    str::null);
    reported = true;
    return false;
}

// The sends of a pass leave together through io_uring when the kernel gives
// one, else each at once with sendto; chosen once when the loop starts.
static void open_send_ring(udp_ring& ring)
{
    bool ok = ring.open(rtp_ring_entries);
    int error = errno;
    if (log_enabled(0, 4))
        log_message(0, 4,
                    ok ? str("RTP loop: media sends batched through io_uring")
                       : str::format("RTP loop: io_uring not available (errno %d), media sent with sendto", error),
                    str::null);
    udp_ring_attach(ok ? &ring : nullptr);
}

// The RTP and pass-through sockets are read through the ring when the kernel
// takes multishot receives on it, else with recvmmsg; chosen once, after
// the send ring.
static void open_receive_ring(udp_ring& ring, rtp_watch_set& set)
{
    if (!ring.is_open())
        return;
    bool ok = ring.open_receives(rtp_receive_buffers, rtp_receive_buffer_size);
    int error = errno;
    if (log_enabled(0, 4))
        log_message(0, 4,
                    ok ? str("RTP loop: media received through io_uring")
                       : str::format("RTP loop: io_uring receives not available (errno %d), media read with recvmmsg",
                                     error),
                    str::null);
    set.use_ring(ok ? &ring : nullptr);
}

// Queued sends go out before the big lock is given up: a socket may be
// closed by another thread once it is. Sends on registered sockets may wait
// for the ring's wait, when the loop waits on the ring next: such a socket
// stays open until the loop takes it out of the ring.
static void flush_sends(bool ring_wait_next)
{
    udp_ring* ring = udp_ring_attached();
    if (ring && ring_wait_next && ring->sends_may_wait())
        return;
    udp_ring_flush_attached();
}

static void unlock_after_sends(bool ring_wait_next)
{
    flush_sends(ring_wait_next);
    srv_run_mutex.unlock();
}

void run_rtp_loop(const std::atomic<bool>* stop)
{
    udp_ring ring;
    rtp_watch_set watched;
    open_send_ring(ring);
    open_receive_ring(ring, watched);
    srv_run_mutex.lock();
    rtimestamp wait_start, wait_end, work_start;
    semaphore own;
    rtp_read_buffers buffers;
    rtimestamp last_ready;
    bool open_failure_reported = false;
    rtimestamp next_walk;
    while (!stop->load()) {
        // A ring the kernel gave up on took its standing receives along:
        // the sockets are read here again, all of them found by a walk.
        if (watched.receive_ring() && !watched.receive_ring()->receives_open()) {
            watched.use_ring(nullptr);
            watched.close();
            next_walk = rtimestamp();
        }
        bool empty_set = true;
        if (open_watch_set(watched, open_failure_reported)) {
            rtimestamp pass_start = rtimestamp::now();
            bool walk_all = !(pass_start < next_walk);
            if (walk_all)
                next_walk = rtimestamp(pass_start.ns + rtimestamp::from_ms(rtp_walk_interval_ms).ns);
            watched.update(walk_all);
            empty_set = watched.nothing_to_watch();
        }
        // Attached before the time is read, so a job armed ahead of the
        // others from now on wakes the wait below.
        if (empty_set)
            rtp_thread_queue.set_semaphore(&own);
        uint32_t sequence = 0;
        int wait = rtp_thread_queue.time_to_next(wait_start, sequence);
        int count = 0;
        int ready = 0;
        if (wait != 0) {
            if ((unsigned)wait > rtp_longest_wait_ms) {
                wait = rtp_short_wait_ms;
                sequence += 0x80000000u;    // nothing is due after a shortened wait
            }
            int64_t us = (int64_t)wait * 1000 - rtimestamp::cpu_offset_us;
            if (us <= 0)
                us = 100;
            if (empty_set) {
                unlock_after_sends(false);
                int result = own.wait((int)(us / 1000));
                srv_run_mutex.lock();
                rtp_thread_queue.clear_semaphore();
                if (result == 2)
                    continue;
                work_start = rtimestamp();
            } else {
                int64_t gather = gather_left_us(last_ready, us);
                unlock_after_sends(watched.receive_ring() != nullptr);
                if (watched.receive_ring()) {
                    count = watched.wait_ring_us(us, gather);
                } else {
                    if (gather > 0)
                        sleep_us(gather);
                    count = watched.wait_us(us - gather);
                }
                int error = errno;
                srv_run_mutex.lock();
                wait_end = rtimestamp::now();
                account_rtp_load(work_start, wait_start, wait_end);
                work_start = wait_end;
                if (count < 0) {
                    log_select_error(error);
                    continue;
                }
                ready = count;
                if (udp_ring* receiving = watched.receive_ring())
                    count += receiving->datagrams_waiting();
            }
        } else {
            if (empty_set)
                rtp_thread_queue.clear_semaphore();
            else {
                ready = watched.receive_ring() ? watched.wait_ring_us(0, 0) : watched.wait_us(0);
                if (ready < 0) {
                    log_select_error(errno);
                    continue;
                }
            }
            wait_start = wait_end = work_start = rtimestamp();
        }
        // A due job goes before the sockets found ready with it: the one the
        // wait ended for, or one that fell due while the wait gathered (run
        // now, not in a pass of its own right after).
        if (count == 0 && rtp_thread_queue.first_id() == sequence)
            rtp_thread_queue.fire_next();
        else if (count > 0)
            rtp_thread_queue.fire_first_if_due();
        int taken = watched.receive_ring() ? watched.receive_ring()->datagrams_waiting() : 0;
        last_ready = ready > 0 || taken > 0 ? rtimestamp::now() : rtimestamp();
        if (ready > 0 || taken > 0)
            read_ready_sockets(watched, ready, wait_end, buffers);
        // What the job and the sockets of this pass sent leaves now, or with
        // the next wait.
        flush_sends(watched.receive_ring() != nullptr);
    }
    unlock_after_sends(false);
    udp_ring_attach(nullptr);
    watched.use_ring(nullptr);
}

void run_anvil_rtp()
{
    static const std::atomic<bool> never{false};
    call_ports_on_huge_pages();
    run_rtp_loop(&never);
}
