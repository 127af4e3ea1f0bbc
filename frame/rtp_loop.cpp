// frame/rtp_loop.cpp -- run_anvil_rtp: the RTP thread's loop over the media
// sockets of the call ports, music on hold and paging, and the media clock
// jobs of rtp_thread_queue.
#include <errno.h>

#include <vector>

#include "media/call_port.h"
#include "media/multicast_ports.h"
#include "frame/process.h"
#include "frame/server_core.h"
#include "net/poll_set.h"
#include "runtime/log.h"
#include "runtime/timeout.h"

// A job further away than this is not waited for in one go: the loop wakes
// after rtp_short_wait_ms and computes again.
static const unsigned rtp_longest_wait_ms = 300;
static const int rtp_short_wait_ms = 200;
static const int rtp_buffer_size = 65536;

static void build_read_set(poll_set& set)
{
    set.clear();
    for (const auto& [call_id, slot] : call_port_map) {
        if (slot < 0 || slot >= call_port_slots)
            continue;
        const call_port& port = call_ports[slot];
        if (port.ipv4) {
            set.add(port.rtp4.fd());
            set.add(port.rtcp4.fd());
        }
        if (port.ipv6) {
            set.add(port.rtp6.fd());
            set.add(port.rtcp6.fd());
        }
        for (const auto& [key, entry] : port.passthrough)
            set.add(entry.socket.fd());
        set.add(port.t38_4.fd());
        set.add(port.t38_6.fd());
    }
    for (const moh_rtp& stream : moh_rtps) {
        set.add(stream.socket4.fd());
        set.add(stream.socket6.fd());
    }
    for (const UDP& socket : multicast_ports4)
        set.add(socket.fd());
    for (const UDP& socket : multicast_ports6)
        set.add(socket.fd());
}

// Reads one datagram of a ready socket; false when it is not ready.
static bool read_ready(UDP& socket, const poll_set& ready, str& datagram, ip_adr& sender, std::vector<char>& buffer)
{
    if (!ready.readable(socket.fd()))
        return false;
    socket.receive_from(datagram, sender, buffer.data(), (int)buffer.size());
    return true;
}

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

// The RTP and RTCP sockets of one address family.
static void read_rtp_pair(call_port& port, UDP& rtp, UDP& rtcp, const poll_set& ready, const rtimestamp& now,
                          std::vector<char>& buffer)
{
    str datagram;
    ip_adr sender;
    if (read_ready(rtp, ready, datagram, sender, buffer)) {
        uint32_t kernel = port.wants_receive_times() ? get_socket_receive_time(rtp) : 0;
        call_port::receive_rtp(port, datagram, sender, now, kernel);
    }
    if (read_ready(rtcp, ready, datagram, sender, buffer))
        call_port::receive_rtcp(port, datagram, sender, now);
}

static void read_port(call_port& port, const poll_set& ready, const rtimestamp& now, std::vector<char>& buffer)
{
    if (port.ipv4)
        read_rtp_pair(port, port.rtp4, port.rtcp4, ready, now, buffer);
    if (port.ipv6)
        read_rtp_pair(port, port.rtp6, port.rtcp6, ready, now, buffer);
    str datagram;
    ip_adr sender;
    // The keys first: a handler may change the port's entries.
    std::vector<int> keys;
    for (const auto& [key, entry] : port.passthrough)
        keys.push_back(key);
    for (int key : keys) {
        auto entry = port.passthrough.find(key);
        if (entry == port.passthrough.end())
            continue;
        if (read_ready(entry->second.socket, ready, datagram, sender, buffer) && !datagram.empty())
            relay_passthrough(port, key, entry->second, datagram, sender, now);
    }
    if (read_ready(port.t38_4, ready, datagram, sender, buffer))
        call_port::receive_t38(port, datagram, sender, now);
    if (read_ready(port.t38_6, ready, datagram, sender, buffer))
        call_port::receive_t38(port, datagram, sender, now);
}

static void read_ready_sockets(const poll_set& ready, const rtimestamp& wait_end, std::vector<char>& buffer)
{
    // The slots first: a handler may end a call and remove its map entry.
    std::vector<int> slots;
    for (const auto& [call_id, slot] : call_port_map)
        if (slot >= 0 && slot < call_port_slots)
            slots.push_back(slot);
    rtimestamp now = wait_end;
    for (int slot : slots) {
        if (now.ns == 0)
            now = rtimestamp::now();
        read_port(call_ports[slot], ready, now, buffer);
    }
    str datagram;
    ip_adr sender;
    for (moh_rtp& stream : moh_rtps) {
        if (read_ready(stream.socket4, ready, datagram, sender, buffer))
            moh_rtp_receive(stream, datagram, sender);
        if (read_ready(stream.socket6, ready, datagram, sender, buffer))
            moh_rtp_receive(stream, datagram, sender);
    }
    // The paging sockets only send: whatever arrives on them is dropped.
    for (UDP& socket : multicast_ports4)
        read_ready(socket, ready, datagram, sender, buffer);
    for (UDP& socket : multicast_ports6)
        read_ready(socket, ready, datagram, sender, buffer);
}

static void log_select_error(int error)
{
    if (error != EINTR && error != EBADF && log_enabled(0, 4))
        log_message(0, 4, str::format("select returns error %d (rtp)", error), str::null);
}

void run_rtp_loop(const std::atomic<bool>* stop)
{
    srv_run_mutex.lock();
    rtimestamp wait_start, wait_end, work_start;
    semaphore own;
    std::vector<char> buffer(rtp_buffer_size);
    poll_set ready;
    while (!stop->load()) {
        build_read_set(ready);
        bool empty_set = ready.empty();
        // Attached before the time is read, so a job armed ahead of the
        // others from now on wakes the wait below.
        if (empty_set)
            rtp_thread_queue.set_semaphore(&own);
        uint32_t sequence = 0;
        int wait = rtp_thread_queue.time_to_next(wait_start, sequence);
        int count = 0;
        bool have_sets = false;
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
                count = ready.wait_us(us);
                int error = errno;
                srv_run_mutex.lock();
                wait_end = rtimestamp::now();
                account_rtp_load(work_start, wait_start, wait_end);
                work_start = wait_end;
                if (count < 0) {
                    log_select_error(error);
                    continue;
                }
                have_sets = true;
            }
        } else {
            if (empty_set)
                rtp_thread_queue.clear_semaphore();
            else {
                if (ready.wait_us(0) < 0) {
                    log_select_error(errno);
                    continue;
                }
                have_sets = true;
            }
            wait_start = wait_end = work_start = rtimestamp();
        }
        if (count == 0 && rtp_thread_queue.first_id() == sequence)
            rtp_thread_queue.fire_next();
        if (have_sets)
            read_ready_sockets(ready, wait_end, buffer);
    }
    srv_run_mutex.unlock();
}

void run_anvil_rtp()
{
    static const std::atomic<bool> never{false};
    run_rtp_loop(&never);
}
