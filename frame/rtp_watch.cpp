// frame/rtp_watch.cpp -- the RTP loop's epoll set of media sockets (see the header).
#include "frame/rtp_watch.h"

#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "media/call_port.h"
#include "media/multicast_ports.h"
#include "media/rtp_socket_changes.h"
#include "net/udp_ring.h"
#include "runtime/log.h"

namespace {

// Ready descriptors taken per wait; more stay ready for the next pass.
const int rtp_watch_batch = 512;

moh_rtp* moh_at(int index)
{
    int i = 0;
    for (moh_rtp& stream : moh_rtps)
        if (i++ == index)
            return &stream;
    return nullptr;
}

UDP* port_socket(call_port& port, const rtp_watch_owner& owner)
{
    switch (owner.kind) {
    case rtp_watch_rtp4:
        return &port.rtp4;
    case rtp_watch_rtcp4:
        return &port.rtcp4;
    case rtp_watch_rtp6:
        return &port.rtp6;
    case rtp_watch_rtcp6:
        return &port.rtcp6;
    case rtp_watch_t38_4:
        return &port.t38_4;
    case rtp_watch_t38_6:
        return &port.t38_6;
    case rtp_watch_passthrough: {
        auto entry = port.passthrough.find(owner.key);
        return entry == port.passthrough.end() ? nullptr : &entry->second.socket;
    }
    default:
        return nullptr;
    }
}

// The socket the owner names now, whatever descriptor it holds.
UDP* owner_socket(const rtp_watch_owner& owner)
{
    switch (owner.kind) {
    case rtp_watch_moh4:
    case rtp_watch_moh6: {
        moh_rtp* stream = moh_at(owner.index);
        if (!stream)
            return nullptr;
        return owner.kind == rtp_watch_moh4 ? &stream->socket4 : &stream->socket6;
    }
    case rtp_watch_multicast4:
    case rtp_watch_multicast6: {
        std::vector<UDP>& list = owner.kind == rtp_watch_multicast4 ? multicast_ports4 : multicast_ports6;
        return owner.index >= 0 && owner.index < (int)list.size() ? &list[(size_t)owner.index] : nullptr;
    }
    default:
        if (owner.index < 0 || owner.index >= call_port_slots)
            return nullptr;
        return port_socket(call_ports[owner.index], owner);
    }
}

// A port reads its RTP pair of a family only while the flag says it is open.
bool owner_reads_now(const rtp_watch_owner& owner)
{
    if (owner.index < 0 || owner.index >= call_port_slots)
        return true;
    const call_port& port = call_ports[owner.index];
    switch (owner.kind) {
    case rtp_watch_rtp4:
    case rtp_watch_rtcp4:
        return port.ipv4;
    case rtp_watch_rtp6:
    case rtp_watch_rtcp6:
        return port.ipv6;
    default:
        return true;
    }
}

const char* owner_kind_text(rtp_watch_kind kind)
{
    switch (kind) {
    case rtp_watch_rtp4:
    case rtp_watch_rtp6:
        return "RTP";
    case rtp_watch_rtcp4:
    case rtp_watch_rtcp6:
        return "RTCP";
    case rtp_watch_t38_4:
    case rtp_watch_t38_6:
        return "T.38";
    case rtp_watch_passthrough:
        return "pass-through";
    case rtp_watch_moh4:
    case rtp_watch_moh6:
        return "music on hold";
    default:
        return "paging";
    }
}

// A socket opened without being announced is served late (at the next walk):
// the opening code misses its rtp_sockets_opened call.
void log_unannounced(const rtp_watch_owner& owner, int fd)
{
    if (!log_enabled(2, 2))
        return;
    log_message(2, 2,
                str::format("RTP loop: %s socket %d (slot %d) was opened unannounced",
                            owner_kind_text(owner.kind), format_arg(fd), format_arg(owner.index)),
                str::null);
}

} // namespace

rtp_watch_set::~rtp_watch_set()
{
    close();
}

void rtp_watch_set::close()
{
    if (epoll_fd >= 0)
        ::close(epoll_fd);
    epoll_fd = -1;
    owners.clear();
    joined.clear();
    joined_edge.clear();
    carried.clear();
    walked = false;
}

bool rtp_watch_set::open()
{
    epoll_fd = epoll_create1(EPOLL_CLOEXEC);
    events.resize(rtp_watch_batch);
    if (epoll_fd >= 0 && ring)
        ring->arm_poll(epoll_fd);
    return epoll_fd >= 0;
}

// A standing receive for the socket when the ring takes it: not for a port
// that reads each packet's kernel receive time (the kernel keeps that of the
// last datagram read only). True when armed now.
static bool arm_on_ring(udp_ring* ring, int fd, const rtp_watch_owner& owner, bool& on_ring)
{
    on_ring = false;
    if (!ring || (owner.kind != rtp_watch_rtp4 && owner.kind != rtp_watch_rtp6 &&
                  owner.kind != rtp_watch_passthrough))
        return false;
    if (owner.kind != rtp_watch_passthrough && call_ports[owner.index].wants_receive_times())
        return false;
    if (ring->receive_armed(fd)) {
        on_ring = true;
        return false;
    }
    on_ring = ring->arm_receive(fd);
    return on_ring;
}

bool rtp_watch_set::add(const UDP& socket, const rtp_watch_owner& owner)
{
    int fd = socket.fd();
    if (fd < 0)
        return false;
    if ((size_t)fd >= owners.size()) {
        owners.resize((size_t)fd + 1);
        joined.resize((size_t)fd + 1, 0);
        joined_edge.resize((size_t)fd + 1, 0);
    }
    uint32_t closes = udp_close_count(fd);
    // This very socket is in the epoll set: not closed since it joined. A
    // socket of the pool comes back this way under a new owner (its rest
    // does not take it out), and so does any socket on each walk.
    bool in_set = closes != udp_close_count_unknown && joined[(size_t)fd] == closes + 1;
    owners[(size_t)fd] = owner;
    bool on_ring = false;
    bool armed_now = arm_on_ring(ring, fd, owner, on_ring);
    if (armed_now || on_ring) {
        // Read through the ring from now on: not also through the set.
        if (in_set)
            leave_epoll(fd);
        if (armed_now && reporting)
            log_unannounced(owner, fd);
        return armed_now;
    }
    bool edge = owner.kind == rtp_watch_rtp4 || owner.kind == rtp_watch_rtp6 || owner.kind == rtp_watch_passthrough;
    if (!join_epoll(fd, edge, closes, in_set))
        return false;
    if (reporting)
        log_unannounced(owner, fd);
    return true;
}

bool rtp_watch_set::join_epoll(int fd, bool edge, uint32_t closes, bool in_set)
{
    epoll_event e = {};
    e.events = EPOLLIN | (edge ? (uint32_t)EPOLLET : 0u);
    e.data.fd = fd;
    if (in_set) {
        // The kernel is asked only when the new owner reads it another way.
        if (joined_edge[(size_t)fd] == (uint8_t)edge)
            return false;
        epoll_mods++;
        if (epoll_ctl(epoll_fd, EPOLL_CTL_MOD, fd, &e) == 0) {
            joined_edge[(size_t)fd] = (uint8_t)edge;
            return false;
        }
    }
    joined[(size_t)fd] = 0;
    // A descriptor already in the set is the same socket: closing it would
    // have taken it out.
    epoll_adds++;
    if (epoll_ctl(epoll_fd, EPOLL_CTL_ADD, fd, &e) != 0) {
        if (errno == EEXIST && epoll_ctl(epoll_fd, EPOLL_CTL_MOD, fd, &e) == 0)
            note_joined(fd, closes, edge);
        return false;
    }
    note_joined(fd, closes, edge);
    return true;
}

void rtp_watch_set::note_joined(int fd, uint32_t closes, bool edge)
{
    if (closes == udp_close_count_unknown)
        return;
    joined[(size_t)fd] = closes + 1;
    joined_edge[(size_t)fd] = (uint8_t)edge;
}

void rtp_watch_set::leave_epoll(int fd)
{
    epoll_ctl(epoll_fd, EPOLL_CTL_DEL, fd, nullptr);
    joined[(size_t)fd] = 0;
}

int rtp_watch_set::add_port(int slot)
{
    call_port& port = call_ports[slot];
    int added = 0;
    static const rtp_watch_kind own[] = {rtp_watch_rtp4,  rtp_watch_rtcp4, rtp_watch_rtp6,
                                         rtp_watch_rtcp6, rtp_watch_t38_4, rtp_watch_t38_6};
    for (rtp_watch_kind kind : own) {
        rtp_watch_owner owner{kind, slot, 0};
        if (owner_reads_now(owner))
            added += add(*port_socket(port, owner), owner);
    }
    for (const auto& [key, entry] : port.passthrough)
        added += add(entry.socket, rtp_watch_owner{rtp_watch_passthrough, slot, key});
    return added;
}

int rtp_watch_set::add_shared()
{
    int added = 0;
    int index = 0;
    for (const moh_rtp& stream : moh_rtps) {
        added += add(stream.socket4, rtp_watch_owner{rtp_watch_moh4, index, 0});
        added += add(stream.socket6, rtp_watch_owner{rtp_watch_moh6, index, 0});
        index++;
    }
    for (size_t i = 0; i < multicast_ports4.size(); i++)
        added += add(multicast_ports4[i], rtp_watch_owner{rtp_watch_multicast4, (int)i, 0});
    for (size_t i = 0; i < multicast_ports6.size(); i++)
        added += add(multicast_ports6[i], rtp_watch_owner{rtp_watch_multicast6, (int)i, 0});
    return added;
}

int rtp_watch_set::update(bool walk_all)
{
    bool shared = false;
    int added = 0;
    if (rtp_socket_changes_take(marked, shared)) {
        for (int slot : marked)
            added += add_port(slot);
        if (shared)
            added += add_shared();
    }
    if (!walk_all)
        return added;
    // The first walk finds everything; after it, whatever joins on a walk was
    // opened unannounced.
    reporting = walked;
    for (const auto& [call_id, slot] : call_port_map)
        if (slot >= 0 && slot < call_port_slots)
            added += add_port(slot);
    added += add_shared();
    reporting = false;
    walked = true;
    return added;
}

bool rtp_watch_set::nothing_to_watch() const
{
    if (!call_port_map.empty())
        return false;
    for (const moh_rtp& stream : moh_rtps)
        if (stream.socket4.is_open() || stream.socket6.is_open())
            return false;
    for (const UDP& socket : multicast_ports4)
        if (socket.is_open())
            return false;
    for (const UDP& socket : multicast_ports6)
        if (socket.is_open())
            return false;
    return true;
}

int rtp_watch_set::wait_us(int64_t us)
{
    timespec limit = {};
    if (us > 0) {
        limit.tv_sec = (time_t)(us / 1000000);
        limit.tv_nsec = (long)(us % 1000000) * 1000;
    }
    // Carried descriptors are ready now: the kernel is only asked what else is.
    int held = (int)carried.size();
    if (held > (int)events.size() / 2)
        held = (int)events.size() / 2;
    if (held > 0) {
        limit = {};
        us = 0;
    }
    int room = (int)events.size() - held;
    // epoll_pwait2: the wait keeps microseconds, as the media clock needs.
    int count = epoll_pwait2(epoll_fd, events.data() + held, room, &limit, nullptr);
    if (count < 0 && errno == ENOSYS) {
        int ms = (int)((us + 999) / 1000);
        count = epoll_wait(epoll_fd, events.data() + held, room, ms);
    }
    if (count < 0 && held == 0)
        return count;
    if (count < 0)
        count = 0;
    for (int i = 0; i < held; i++)
        events[(size_t)i] = carried[(size_t)i];
    carried.erase(carried.begin(), carried.begin() + held);
    return held + count;
}

int rtp_watch_set::wait_ring_us(int64_t us, int64_t gather_us)
{
    // Past this many, the gathering wait ends early: more than the ring's
    // buffers lend at once anyway.
    static const unsigned gather_enough = 4096;
    bool epoll_ready = !carried.empty() || ring->poll_fired();
    if (!epoll_ready) {
        // Datagrams the last flush took do not end the gathering. The
        // queued sends go in with the first wait. A gathering that took
        // datagrams ends the wait: those of the last microseconds come with
        // the next pass, and a pass costs one system call.
        bool gathered = false;
        if (gather_us > 0) {
            ring->wait(gather_us, gather_enough);
            gathered = ring->datagrams_waiting() > 0;
        }
        if (us > gather_us && !gathered)
            ring->wait(us - gather_us, 1);
        else if (gather_us <= 0)
            ring->wait(0, 0);
    } else {
        ring->wait(0, 0);
    }
    epoll_ready = ring->poll_fired() || epoll_ready;
    if (!epoll_ready)
        return 0;
    int count = wait_us(0);
    ring->arm_poll(epoll_fd);
    return count;
}

void rtp_watch_set::carry(int i)
{
    carried.push_back(events[(size_t)i]);
}

rtp_watch_owner rtp_watch_set::ready_owner(int i) const
{
    int fd = ready_fd(i);
    return fd >= 0 && (size_t)fd < owners.size() ? owners[(size_t)fd] : rtp_watch_owner();
}

UDP* rtp_watch_set::ready_socket(int i)
{
    rtp_watch_owner owner;
    return socket_of(ready_fd(i), owner);
}

UDP* rtp_watch_set::socket_of(int fd, rtp_watch_owner& owner)
{
    owner = fd >= 0 && (size_t)fd < owners.size() ? owners[(size_t)fd] : rtp_watch_owner();
    UDP* socket = owner_socket(owner);
    if (socket && socket->fd() == fd && owner_reads_now(owner))
        return socket;
    forget(fd);
    return nullptr;
}

void rtp_watch_set::forget(int fd)
{
    // Fails harmlessly when the descriptor was closed (and perhaps reused by
    // a socket not yet announced).
    epoll_ctl(epoll_fd, EPOLL_CTL_DEL, fd, nullptr);
    if (ring)
        ring->cancel_receive(fd);
    if (fd >= 0 && (size_t)fd < owners.size()) {
        owners[(size_t)fd] = rtp_watch_owner();
        joined[(size_t)fd] = 0;
    }
}
