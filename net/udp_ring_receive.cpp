// net/udp_ring_receive.cpp -- the standing receives of udp_ring: multishot
// RECVMSG into a provided-buffer ring, armed again when they end and taken
// off before their socket closes (see net/udp_ring.h).
#include <linux/io_uring.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "net/udp_batch.h"
#include "net/udp_ring.h"
#include "net/udp_ring_parts.h"
#include "runtime/log.h"
#include "runtime/prefetch.h"

using namespace udp_ring_parts;

// Takes UDP datagrams from many sockets through one io_uring. open_receives lends the kernel a set
// of buffers and proves with a loopback datagram that such receives work; arm_receive then queues
// a receive for a descriptor. wait submits what is queued and gathers completions, and
// next_datagram turns them into datagrams, lending out one buffer at a time and noting receives
// that ended, which the next wait arms again. The state and generation kept for each descriptor
// decide whether a completion still counts. Cancels from other threads are only queued, and the
// ring's own thread carries them out.
bool udp_ring_refuse_receives = false;

udp_ring::receive_slot* udp_ring::slot_of(int fd)
{
    // The vector is empty until open_receives and keeps one size until close_receives, so null
    // covers both closed receives and numbers from 65536 up, and a slot pointer stays valid in
    // between.
    return fd >= 0 && (size_t)fd < receive_slots.size() ? &receive_slots[(size_t)fd] : nullptr;
}

bool udp_ring::receive_current(uint64_t user_data)
{
    receive_slot* slot = slot_of((int)(uint32_t)user_data);
    // A user_data of 0x010000050000000c names descriptor 12 in generation 5. Once the slot has
    // moved on to generation 6, or is no longer armed, that completion is stale.
    return slot && slot->state == armed && slot->generation == ((uint32_t)(user_data >> 32) & generation_mask);
}

bool udp_ring::open_receives(unsigned count, unsigned size)
{
    close_receives();
    if (udp_ring_refuse_receives) {
        errno = EPERM;
        return false;
    }
    // count must be a power of two because return_buffer masks with count - 1: 256 & 255 is 0 and
    // passes, 300 & 299 is 296 and is refused. A buffer needs at least 16 + 28 + 64 = 108 bytes
    // for header, sender and some payload.
    if (ring_fd < 0 || count == 0 || (count & (count - 1)) != 0 || count > 32768 ||
        size < sizeof(io_uring_recvmsg_out) + sizeof(sockaddr_in6) + 64) {
        errno = EINVAL;
        return false;
    }
    buffer_ring_size = (size_t)count * sizeof(io_uring_buf);
    buffer_ring = mmap(nullptr, buffer_ring_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    buffers_size = (size_t)count * size;
    void* b = mmap(nullptr, buffers_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (buffer_ring == MAP_FAILED || b == MAP_FAILED) {
        int e = errno;
        if (buffer_ring != MAP_FAILED)
            munmap(buffer_ring, buffer_ring_size);
        if (b != MAP_FAILED)
            munmap(b, buffers_size);
        // MAP_FAILED is not null, so without this reset receives_open would report true after a
        // failed mapping.
        buffer_ring = nullptr;
        errno = e;
        return false;
    }
    buffers = (char*)b;
    io_uring_buf_reg reg;
    memset(&reg, 0, sizeof reg);
    reg.ring_addr = (uint64_t)(uintptr_t)buffer_ring;
    reg.ring_entries = count;
    reg.bgid = 0;
    if (ring_register(ring_fd, IORING_REGISTER_PBUF_RING, &reg, 1) != 0) {
        int e = errno;
        munmap(buffer_ring, buffer_ring_size);
        munmap(buffers, buffers_size);
        buffer_ring = nullptr;
        buffers = nullptr;
        errno = e;
        return false;
    }
    buffer_count = count;
    buffer_size = size;
    io_uring_buf* entries = (io_uring_buf*)buffer_ring;
    // Only addr, len and bid are written: the ring's tail shares memory with the reserved field of
    // entry 0, so storing a whole entry there would overwrite it.
    for (unsigned i = 0; i < count; i++) {
        entries[i].addr = (uint64_t)(uintptr_t)(buffers + (size_t)i * size);
        entries[i].len = size;
        entries[i].bid = (uint16_t)i;
    }
    buffer_tail = count;
    // The release store makes the filled entries visible to the kernel before the tail that hands
    // them over.
    __atomic_store_n(&((io_uring_buf_ring*)buffer_ring)->tail, (uint16_t)buffer_tail, __ATOMIC_RELEASE);
    // Each buffer holds the header, the sender's address, then the datagram.
    static sockaddr_in6 name_room;
    memset(&receive_header, 0, sizeof receive_header);
    // The header is a member because queued entries hold its address and are read only when they
    // are submitted, after queue_receive has returned.
    receive_header.msg_name = &name_room;
    receive_header.msg_namelen = sizeof(sockaddr_in6);
    receive_slots.assign((size_t)receive_fd_limit, receive_slot());
    if (!probe_receive()) {
        int e = errno;
        close_receives();
        errno = e;
        return false;
    }
    // Published last, so a thread that closes a socket finds this ring only when its slots are
    // built and the probe has passed.
    udp_receive_ring.store(this, std::memory_order_release);
    return true;
}

// A loopback socket armed here must get a datagram sent to it: a kernel
// without multishot RECVMSG (or provided buffer rings) answers EINVAL.
bool udp_ring::probe_receive()
{
    sockaddr_in a;
    int fd = loopback_probe_socket(a);
    if (fd < 0)
        return false;
    bool ok = arm_receive(fd);
    static const char probe[] = "probe";
    if (ok) {
        flush();
        ok = sendto(fd, probe, sizeof probe, 0, (sockaddr*)&a, sizeof a) == (ssize_t)sizeof probe;
    }
    int error = EOPNOTSUPP;
    bool got = false;
    for (int tries = 0; ok && !got && tries < 10; tries++) {
        // Each try waits at most 100 ms, so ten tries bound the probe to about a second.
        wait(100000, 1);
        // Errors are read here first, because next_datagram empties the list once it has gone
        // through it.
        for (const completion& c : completions)
            if (c.res < 0)
                error = -c.res;
        udp_ring_datagram d;
        while (next_datagram(d))
            got = got || (d.fd == fd && d.length == (int)sizeof probe && memcmp(d.data, probe, sizeof probe) == 0);
        if (!got && !receive_armed(fd))
            break;
    }
    before_close(fd);
    ::close(fd);
    // Set after the close, which could change errno itself; open_receives passes this value on
    // when the probe fails.
    errno = error;
    return got;
}

void udp_ring::close_receives()
{
    if (!buffer_ring)
        return;
    udp_ring* self = this;
    // Withdrawn only if this ring is the published one. After a failed probe it is not, and
    // another ring's entry stays.
    udp_receive_ring.compare_exchange_strong(self, nullptr);
    // Every standing receive ends before its buffers go away.
    if (ring_fd >= 0 && !failing) {
        for (size_t fd = 0; fd < receive_slots.size(); fd++)
            if (receive_slots[fd].state == armed)
                cancel_receive((int)fd);
        io_uring_buf_reg reg;
        memset(&reg, 0, sizeof reg);
        reg.bgid = 0;
        ring_register(ring_fd, IORING_UNREGISTER_PBUF_RING, &reg, 1);
    }
    munmap(buffer_ring, buffer_ring_size);
    munmap(buffers, buffers_size);
    buffer_ring = nullptr;
    buffers = nullptr;
    buffer_count = 0;
    // A buffer still lent out is forgotten; otherwise the next next_datagram would write its entry
    // into the unmapped ring.
    buffer_out = -1;
    receive_slots.clear();
    ended_fds.clear();
    completions.clear();
    completion_next = 0;
    std::lock_guard<std::mutex> guard(foreign_lock);
    foreign_cancels.clear();
    foreign_waiting.store(false, std::memory_order_relaxed);
}

bool udp_ring::arm_receive(int fd)
{
    receive_slot* slot = receives_open() ? slot_of(fd) : nullptr;
    if (!slot)
        return false;
    // A descriptor closed on another thread may come back as this socket.
    take_foreign_cancels();
    // Ended counts as taken too, since queue_rearms will arm it again, so arming a descriptor
    // twice returns false and queues nothing.
    if (slot->state != not_armed)
        return false;
    slot->generation = (slot->generation + 1) & generation_mask;
    slot->state = armed;
    queue_receive(fd, slot->generation);
    return true;
}

bool udp_ring::receive_armed(int fd) const
{
    // True also for a receive that has ended and waits to be armed again, so it does not prove
    // that one stands in the kernel.
    return fd >= 0 && (size_t)fd < receive_slots.size() && receive_slots[(size_t)fd].state != not_armed;
}

void udp_ring::queue_receive(int fd, uint32_t generation)
{
    io_uring_sqe* sqe = next_sqe();
    sqe->opcode = IORING_OP_RECVMSG;
    set_file(sqe, fd);
    sqe->addr = (uint64_t)(uintptr_t)&receive_header;
    sqe->len = 1;
    sqe->ioprio = IORING_RECV_MULTISHOT;
    sqe->flags = IOSQE_BUFFER_SELECT;
    sqe->buf_group = 0;
    sqe->user_data = receive_user_data(fd, generation);
}

void udp_ring::queue_cancel(uint64_t user_data)
{
    io_uring_sqe* sqe = next_sqe();
    sqe->opcode = IORING_OP_ASYNC_CANCEL;
    sqe->fd = -1;
    // The cancel finds its target by the user_data of the arming, so it cannot hit a later arming
    // of the same descriptor number.
    sqe->addr = user_data;
    sqe->user_data = kind_cancel << 56;
}

void udp_ring::cancel_receive(int fd)
{
    receive_slot* slot = slot_of(fd);
    if (!slot || slot->state == not_armed)
        return;
    if (std::this_thread::get_id() != owner_thread) {
        queue_foreign(fd, false);
        return;
    }
    bool standing = slot->state == armed;
    uint64_t user_data = receive_user_data(fd, slot->generation);
    // Cleared before the flush, so completions that arrive from here on are no longer current:
    // their datagrams are dropped and the receive is not armed again.
    slot->state = not_armed;
    if (!standing)
        return;
    // The arming may still be queued: it goes in first.
    flush();
    // Read after the flush, so that cancels whose results the flush took are not mistaken for this
    // one.
    unsigned before = cancels_done;
    queue_cancel(user_data);
    unsigned submit = unsubmitted;
    while (cancels_done == before) {
        int r = enter(submit, 1, IORING_ENTER_GETEVENTS, -1);
        if (r < 0 && errno != EINTR && errno != EAGAIN && errno != EBUSY)
            break;
        if (r > 0)
            submit -= (unsigned)r > submit ? submit : (unsigned)r;
        unsubmitted = submit;
        reap();
    }
    unsubmitted = 0;
    // The receive's own last completion runs now, and with it the kernel
    // lets the socket go.
    enter(0, 0, IORING_ENTER_GETEVENTS, -1);
    reap();
}

// Receives of sockets closed or stopped on other threads are cancelled by
// their user_data: the descriptor number may belong to a new socket already.
// The closed sockets leave the table of registered files.
void udp_ring::take_foreign_cancels()
{
    std::vector<foreign_cancel> taken;
    {
        std::lock_guard<std::mutex> guard(foreign_lock);
        if (foreign_cancels.empty())
            return;
        // The list is swapped out so the lock is not held during the system calls below. The flag
        // is cleared under the same lock that queue_foreign sets it under, so a cancel added later
        // raises it again.
        taken.swap(foreign_cancels);
        foreign_waiting.store(false, std::memory_order_relaxed);
    }
    for (const foreign_cancel& cancel : taken) {
        int fd = cancel.fd;
        // Done before the slot is looked at, because a socket that only sends has no receive but
        // may still have an entry in the table.
        if (cancel.closing)
            drop_fixed(fd);
        receive_slot* slot = slot_of(fd);
        if (!slot || slot->state == not_armed)
            continue;
        if (slot->state == armed)
            queue_cancel(receive_user_data(fd, slot->generation));
        slot->state = not_armed;
    }
}

void udp_ring::queue_rearms()
{
    for (int fd : ended_fds) {
        receive_slot* slot = slot_of(fd);
        // A descriptor can be listed twice, or have been cancelled or armed anew since it ended.
        // Only the state ended is armed, so the second mention is passed over.
        if (!slot || slot->state != ended)
            continue;
        slot->generation = (slot->generation + 1) & generation_mask;
        slot->state = armed;
        queue_receive(fd, slot->generation);
        rearmed++;
    }
    ended_fds.clear();
}

int udp_ring::wait(int64_t us, unsigned want)
{
    if (ring_fd < 0)
        return 0;
    if (queued > 0 && !sends_may_wait())
        flush();
    if (ring_fd < 0)
        return 0;
    // Cancels come before rearms: a socket closed elsewhere after its receive ended becomes
    // not_armed here, and queue_rearms then skips its number.
    take_foreign_cancels();
    queue_rearms();
    // Datagrams (and a poll) taken already by a flush count towards want.
    if (want > 0 && (unsigned)datagrams_waiting() + (poll_seen ? 1u : 0u) >= want) {
        want = 0;
        us = 0;
    }
    // The sends go in with the wait; their completions do not end it.
    unsigned sends = (unsigned)queued;
    if (sends > 0) {
        last_results.assign(sends, 0);
        sends_done = 0;
        whole_sends = 0;
    }
    unsigned submit = unsubmitted;
    // With want 1 and three sends queued, the call waits for 4 completions, so the three send
    // results alone cannot end it. With want 0 it asks for none.
    int r = enter(submit, want > 0 ? want + sends : 0, IORING_ENTER_GETEVENTS, us > 0 ? us : 0);
    if (r < 0 && sends > 0 && errno != EINTR && errno != EAGAIN && errno != EBUSY && errno != ETIME) {
        fail_unsubmitted();
        return 0;
    }
    if (r > 0)
        unsubmitted -= (unsigned)r > unsubmitted ? unsubmitted : (unsigned)r;
    reap();
    if (sends > 0)
        wait_for_sends();
    return datagrams_waiting();
}


void udp_ring::return_buffer()
{
    if (buffer_out < 0)
        return;
    io_uring_buf* entries = (io_uring_buf*)buffer_ring;
    // The tail counts on without being reset and the mask finds the entry: with 256 buffers the
    // tail starts at 256, so the first buffer given back goes into entry 0.
    io_uring_buf& e = entries[buffer_tail & (buffer_count - 1)];
    e.addr = (uint64_t)(uintptr_t)(buffers + (size_t)buffer_out * buffer_size);
    e.len = buffer_size;
    e.bid = (uint16_t)buffer_out;
    buffer_tail++;
    __atomic_store_n(&((io_uring_buf_ring*)buffer_ring)->tail, (uint16_t)buffer_tail, __ATOMIC_RELEASE);
    buffer_out = -1;
}

// Lines of a receive buffer asked for ahead: an RTP datagram of 20 ms of
// G.711 ends in the fourth, behind its header and sender.
static const int prefetch_buffer_lines = 4;

void udp_ring::prefetch_upcoming_bytes(size_t ahead) const
{
    size_t at = completion_next + ahead;
    // Completions without a buffer or with an error have no bytes to fetch.
    if (at >= completions.size() || !(completions[at].flags & IORING_CQE_F_BUFFER) || completions[at].res <= 0)
        return;
    unsigned id = completions[at].flags >> IORING_CQE_BUFFER_SHIFT;
    if (id >= buffer_count)
        return;
    const char* b = buffers + (size_t)id * buffer_size;
    prefetch_span(b, b + prefetch_buffer_lines * 64);
}

bool udp_ring::next_datagram(udp_ring_datagram& out)
{
    // The buffer of the previous datagram goes back here, even when this call then returns false,
    // so its data must not be used after this point.
    return_buffer();
    // Done once at the start of a batch, so datagrams of sockets that other threads have closed or
    // stopped turn stale before they are handed out.
    if (completion_next == 0 && !completions.empty())
        take_foreign_cancels();
    while (completion_next < completions.size()) {
        completion c = completions[completion_next++];
        int fd = (int)(uint32_t)c.user_data;
        receive_slot* slot = slot_of(fd);
        bool current = receive_current(c.user_data);
        // Without the MORE flag the kernel has finished this receive. The completion may still
        // carry a datagram, so it is processed further below.
        if (current && !(c.flags & IORING_CQE_F_MORE)) {
            slot->state = ended;
            ended_fds.push_back(fd);
        }
        // The buffer's number sits in the upper 16 bits: flags of 0x00070003 mean buffer 7, with
        // more completions to come.
        if (c.flags & IORING_CQE_F_BUFFER)
            buffer_out = (int)(c.flags >> IORING_CQE_BUFFER_SHIFT);
        if (c.res < 0) {
            // Out of buffers or cancelled: armed again or gone; an error the
            // socket reported (an ICMP answer) is logged and taken off.
            if (current && c.res != -ENOBUFS && c.res != -ECANCELED)
                udp_log_receive_error(fd, -c.res);
            return_buffer();
            continue;
        }
        // A stale completion still holds a buffer, which must go back or the kernel would have one
        // fewer from then on.
        if (!current || buffer_out < 0) {
            return_buffer();
            continue;
        }
        const char* b = buffers + (size_t)buffer_out * buffer_size;
        const io_uring_recvmsg_out* header = (const io_uring_recvmsg_out*)b;
        // The payload starts at 16 + 28 + 0 = 44, so a datagram of 172 bytes arrives with a result
        // of 216.
        size_t payload_at = sizeof *header + receive_header.msg_namelen + receive_header.msg_controllen;
        if ((size_t)c.res < payload_at || (header->flags & MSG_TRUNC) != 0 ||
            payload_at + header->payloadlen > buffer_size) {
            if (log_enabled(0, 5))
                log_message(0, 5,
                            str::format("UDP: datagram of %d bytes too long, dropped", format_arg((int)header->payloadlen)),
                            str::null);
            return_buffer();
            continue;
        }
        out.fd = fd;
        out.sender = (const sockaddr*)(b + sizeof *header);
        // An IPv4 sender fills 16 of the 28 bytes reserved, and the payload offset stays the same.
        out.sender_length = header->namelen < receive_header.msg_namelen ? header->namelen : receive_header.msg_namelen;
        out.data = b + payload_at;
        out.length = (int)header->payloadlen;
        return true;
    }
    // Cleared only when everything was taken, so the owner should call until false; until then the
    // places upcoming_fd counts from stay valid.
    completions.clear();
    completion_next = 0;
    return false;
}

bool udp_ring::arm_poll(int fd)
{
    if (ring_fd < 0 || fd < 0)
        return false;
    io_uring_sqe* sqe = next_sqe();
    sqe->opcode = IORING_OP_POLL_ADD;
    sqe->fd = fd;
    sqe->poll32_events = POLLIN;
    // The user_data does not carry the descriptor, so polls on two descriptors could not be told
    // apart.
    sqe->user_data = kind_poll << 56;
    return true;
}

bool udp_ring::poll_fired()
{
    // Reading clears the mark, so several wake-ups between two calls are reported as one. Until it
    // is read, the mark counts towards want in wait.
    bool seen = poll_seen;
    poll_seen = false;
    return seen;
}
