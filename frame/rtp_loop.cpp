// frame/rtp_loop.cpp -- run_anvil_rtp: the RTP thread's loop over the media
// sockets of the call ports, music on hold and paging, and the media clock
// jobs of rtp_thread_queue. Each pass reads one datagram from every socket
// found ready (level-triggered: what is left is found again on the next
// pass, after any job that fell due meanwhile).
#include <errno.h>

#include <vector>

#include "media/call_port.h"
#include "frame/process.h"
#include "frame/rtp_watch.h"
#include "frame/server_core.h"
#include "runtime/log.h"
#include "runtime/timeout.h"

// A job further away than this is not waited for in one go: the loop wakes
// after rtp_short_wait_ms and computes again.
static const unsigned rtp_longest_wait_ms = 300;
static const int rtp_short_wait_ms = 200;
static const int rtp_buffer_size = 65536;
// How often the loop walks over every media socket for one opened without
// being announced (see frame/rtp_watch.h).
static const int rtp_walk_interval_ms = 1000;

static void relay_passthrough(call_port& port, int key, passthrough_entry& entry, const str& datagram,
                              const ip_adr& sender, const rtimestamp& now)
{
    if (!call_port::check_passthrough_source(entry, sender, datagram, now))
        return;
    port.last_passthrough = now;
    port.passthrough_packets++;
    port.passthrough_bytes += (uint64_t)datagram.length();
    for (int index : port.listeners) {
        if (index < 0 || index >= call_port_slots || call_port::is_free(call_ports[index]))
            continue;
        call_port& listener = call_ports[index];
        listener.relayed_packets++;
        listener.relayed_bytes += (uint64_t)(datagram.length() - 12);
        auto target = listener.passthrough.find(key);
        if (target == listener.passthrough.end() || is_unset_address(target->second.remote))
            continue;
        target->second.socket.set(target->second.remote);
        target->second.socket.send(datagram);
    }
}

// One datagram of a ready socket to the handler of its owner. A handler may
// close, reopen or hand over any socket, so each ready one is checked against
// its owner just before it is read.
static void serve_ready(rtp_watch_set& set, int i, const rtimestamp& now, std::vector<char>& buffer)
{
    UDP* socket = set.ready_socket(i);
    if (!socket)
        return;
    rtp_watch_owner owner = set.ready_owner(i);
    str datagram;
    ip_adr sender;
    socket->receive_from(datagram, sender, buffer.data(), (int)buffer.size());
    switch (owner.kind) {
    case rtp_watch_rtp4:
    case rtp_watch_rtp6: {
        call_port& port = call_ports[owner.index];
        uint32_t kernel = port.wants_receive_times() ? get_socket_receive_time(*socket) : 0;
        call_port::receive_rtp(port, datagram, sender, now, kernel);
        break;
    }
    case rtp_watch_rtcp4:
    case rtp_watch_rtcp6:
        call_port::receive_rtcp(call_ports[owner.index], datagram, sender, now);
        break;
    case rtp_watch_t38_4:
    case rtp_watch_t38_6:
        call_port::receive_t38(call_ports[owner.index], datagram, sender, now);
        break;
    case rtp_watch_passthrough: {
        call_port& port = call_ports[owner.index];
        auto entry = port.passthrough.find(owner.key);
        if (entry != port.passthrough.end() && !datagram.empty())
            relay_passthrough(port, owner.key, entry->second, datagram, sender, now);
        break;
    }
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

static void read_ready_sockets(rtp_watch_set& set, int count, const rtimestamp& wait_end,
                               std::vector<char>& buffer)
{
    rtimestamp now = wait_end.ns != 0 ? wait_end : rtimestamp::now();
    for (int i = 0; i < count; i++)
        serve_ready(set, i, now, buffer);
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

void run_rtp_loop(const std::atomic<bool>* stop)
{
    srv_run_mutex.lock();
    rtimestamp wait_start, wait_end, work_start;
    semaphore own;
    std::vector<char> buffer(rtp_buffer_size);
    rtp_watch_set watched;
    bool open_failure_reported = false;
    rtimestamp next_walk;
    while (!stop->load()) {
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
                srv_run_mutex.unlock();
                int result = own.wait((int)(us / 1000));
                srv_run_mutex.lock();
                rtp_thread_queue.clear_semaphore();
                if (result == 2)
                    continue;
                work_start = rtimestamp();
            } else {
                srv_run_mutex.unlock();
                count = watched.wait_us(us);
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
            }
        } else {
            if (empty_set)
                rtp_thread_queue.clear_semaphore();
            else {
                ready = watched.wait_us(0);
                if (ready < 0) {
                    log_select_error(errno);
                    continue;
                }
            }
            wait_start = wait_end = work_start = rtimestamp();
        }
        // A due job goes before the sockets found ready with it.
        if (count == 0 && rtp_thread_queue.first_id() == sequence)
            rtp_thread_queue.fire_next();
        if (ready > 0)
            read_ready_sockets(watched, ready, wait_end, buffer);
    }
    srv_run_mutex.unlock();
}

void run_anvil_rtp()
{
    static const std::atomic<bool> never{false};
    run_rtp_loop(&never);
}
