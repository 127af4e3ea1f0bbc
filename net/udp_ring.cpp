// net/udp_ring.cpp -- batched UDP sends and standing receives through
// io_uring (see the header).
#include "net/udp_ring.h"

#include <linux/io_uring.h>
#include <linux/time_types.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "net/udp_ring_parts.h"

using namespace udp_ring_parts;

bool udp_ring_refuse_setup = false;
bool udp_ring_refuse_send_address = false;
std::atomic<udp_ring*> udp_receive_ring{nullptr};

namespace {

thread_local udp_ring* attached_ring = nullptr;

int ring_setup(unsigned entries, io_uring_params& params)
{
    return (int)syscall(__NR_io_uring_setup, entries, &params);
}

int ring_enter(int fd, unsigned submit, unsigned wait_for, unsigned flags)
{
    return (int)syscall(__NR_io_uring_enter, fd, submit, wait_for, flags, nullptr, 0);
}

unsigned load_acquire(const unsigned* p)
{
    return __atomic_load_n(p, __ATOMIC_ACQUIRE);
}

void store_release(unsigned* p, unsigned v)
{
    __atomic_store_n(p, v, __ATOMIC_RELEASE);
}

void* map_ring(int fd, size_t size, off_t offset)
{
    void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, fd, offset);
    return p == MAP_FAILED ? nullptr : p;
}

bool send_now(int fd, const sockaddr_storage& to, socklen_t to_length, const void* data, int length)
{
    ssize_t n = sendto(fd, data, (size_t)length, MSG_DONTWAIT, (const sockaddr*)&to, to_length);
    return n == length;
}

} // namespace

udp_ring::~udp_ring()
{
    close();
}

bool udp_ring::open(unsigned entries, bool files)
{
    close();
    if (udp_ring_refuse_setup) {
        errno = EPERM;
        return false;
    }
    // Every entry is submitted even when one before it is malformed. The
    // kernel's side of the standing receives runs only when this thread
    // waits on the ring (DEFER_TASKRUN), so datagrams arriving while it
    // sleeps do not wake it one by one. Older kernels get fewer flags.
    static const unsigned flag_sets[] = {
        IORING_SETUP_SUBMIT_ALL | IORING_SETUP_COOP_TASKRUN | IORING_SETUP_SINGLE_ISSUER |
            IORING_SETUP_DEFER_TASKRUN | IORING_SETUP_CQSIZE,
        IORING_SETUP_SUBMIT_ALL | IORING_SETUP_COOP_TASKRUN | IORING_SETUP_CQSIZE,
        0,
    };
    io_uring_params params;
    int fd = -1;
    for (unsigned flags : flag_sets) {
        memset(&params, 0, sizeof params);
        params.flags = flags;
        params.cq_entries = completion_entries;
        fd = ring_setup(entries, params);
        if (fd >= 0 || errno != EINVAL)
            break;
    }
    if (fd < 0)
        return false;
    owner_thread = std::this_thread::get_id();
    ring_fd = fd;
    sq_map_size = params.sq_off.array + params.sq_entries * sizeof(unsigned);
    cq_map_size = params.cq_off.cqes + params.cq_entries * sizeof(io_uring_cqe);
    bool single = (params.features & IORING_FEAT_SINGLE_MMAP) != 0;
    if (single && cq_map_size > sq_map_size)
        sq_map_size = cq_map_size;
    sq_map = map_ring(fd, sq_map_size, IORING_OFF_SQ_RING);
    cq_map = single ? sq_map : map_ring(fd, cq_map_size, IORING_OFF_CQ_RING);
    sqe_map_size = params.sq_entries * sizeof(io_uring_sqe);
    sqe_map = map_ring(fd, sqe_map_size, IORING_OFF_SQES);
    if (!sq_map || !cq_map || !sqe_map) {
        int e = errno;
        close();
        errno = e;
        return false;
    }
    if (single)
        cq_map_size = 0;    // one mapping, unmapped once
    char* sq = (char*)sq_map;
    char* cq = (char*)cq_map;
    sq_tail = (unsigned*)(sq + params.sq_off.tail);
    sq_mask = (unsigned*)(sq + params.sq_off.ring_mask);
    sq_array = (unsigned*)(sq + params.sq_off.array);
    cq_head = (unsigned*)(cq + params.cq_off.head);
    cq_tail = (unsigned*)(cq + params.cq_off.tail);
    cq_mask = (unsigned*)(cq + params.cq_off.ring_mask);
    cqes = cq + params.cq_off.cqes;
    capacity = params.sq_entries;
    slots.resize(capacity);
    last_results.reserve(capacity);
    queued = 0;
    plain_queued = 0;
    if (files)
        open_fixed_files();
    send_address = probe_send_address();
    return true;
}

// One datagram to a loopback socket of its own as a SEND with the
// destination: a kernel that does not take the address answers EINVAL.
// What the first probe found: the kernel's answer holds for every ring.
static std::atomic<int> send_address_probed{-1};

bool udp_ring::probe_send_address()
{
    if (udp_ring_refuse_send_address)
        return false;
    int known = send_address_probed.load(std::memory_order_relaxed);
    if (known >= 0)
        return known == 1;
    sockaddr_in a;
    int fd = loopback_probe_socket(a);
    if (fd < 0)
        return false;
    static const char probe[] = "probe";
    int result = -EINVAL;
    bool done = false;
    io_uring_sqe* sqe = next_sqe();
    sqe->opcode = IORING_OP_SEND;
    sqe->fd = fd;
    sqe->addr = (uint64_t)(uintptr_t)probe;
    sqe->len = sizeof probe;
    sqe->addr2 = (uint64_t)(uintptr_t)&a;
    sqe->addr_len = (uint16_t)sizeof a;
    sqe->msg_flags = MSG_DONTWAIT;
    sqe->user_data = kind_probe << 56;
    unsigned submit = unsubmitted;
    while (submit > 0 || !done) {
        int r = enter(submit, 1, IORING_ENTER_GETEVENTS, -1);
        if (r < 0 && errno != EINTR && errno != EAGAIN && errno != EBUSY)
            break;
        if (r > 0)
            submit -= (unsigned)r > submit ? submit : (unsigned)r;
        unsigned head = *cq_head;
        unsigned tail = load_acquire(cq_tail);
        for (; head != tail; head++) {
            const io_uring_cqe& c = ((const io_uring_cqe*)cqes)[head & *cq_mask];
            if (kind_of(c.user_data) == kind_probe) {
                result = c.res;
                done = true;
            }
        }
        store_release(cq_head, head);
    }
    unsubmitted = 0;
    ::close(fd);
    bool taken = result == (int)sizeof probe;
    send_address_probed.store(taken ? 1 : 0, std::memory_order_relaxed);
    return taken;
}

void udp_ring::close()
{
    if (ring_fd >= 0 && queued > 0)
        flush();
    close_receives();
    if (sqe_map)
        munmap(sqe_map, sqe_map_size);
    if (cq_map && cq_map != sq_map && cq_map_size > 0)
        munmap(cq_map, cq_map_size);
    if (sq_map)
        munmap(sq_map, sq_map_size);
    // Closing the ring's descriptor empties its table of registered files.
    udp_ring* self = this;
    udp_files_ring.compare_exchange_strong(self, nullptr);
    fixed.clear();
    fixed_count = 0;
    if (ring_fd >= 0)
        ::close(ring_fd);
    ring_fd = -1;
    sq_map = cq_map = sqe_map = nullptr;
    queued = 0;
    plain_queued = 0;
    unsubmitted = 0;
    capacity = 0;
    slots.clear();
}

bool udp_ring::send(int fd, const sockaddr_storage& to, socklen_t to_length, const void* data, int length)
{
    if (fd < 0 || length <= 0)
        return false;
    if (ring_fd < 0)
        return send_now(fd, to, to_length, data, length);
    // One too long for a slot goes out at once: what was queued before it
    // leaves first, so the datagrams keep their order.
    if (length > udp_ring_datagram_max) {
        if (queued > 0)
            flush();
        return send_now(fd, to, to_length, data, length);
    }
    if ((unsigned)queued >= capacity)
        flush();
    // A descriptor closed on another thread leaves the table before its
    // number is looked up.
    if (foreign_waiting.load(std::memory_order_relaxed))
        take_foreign_cancels();
    io_uring_sqe* sqe = next_sqe();
    slot& s = slots[(size_t)queued];
    s.fd = fd;
    s.length = length;
    s.to_length = to_length;
    memcpy(s.data, data, (size_t)length);
    memcpy(&s.to, &to, (size_t)to_length);
    if (send_address) {
        sqe->opcode = IORING_OP_SEND;
        sqe->addr = (uint64_t)(uintptr_t)s.data;
        sqe->len = (unsigned)length;
        sqe->addr2 = (uint64_t)(uintptr_t)&s.to;
        sqe->addr_len = (uint16_t)to_length;
    } else {
        s.vector.iov_base = s.data;
        s.vector.iov_len = (size_t)length;
        memset(&s.message, 0, sizeof s.message);
        s.message.msg_name = &s.to;
        s.message.msg_namelen = to_length;
        s.message.msg_iov = &s.vector;
        s.message.msg_iovlen = 1;
        sqe->opcode = IORING_OP_SENDMSG;
        sqe->addr = (uint64_t)(uintptr_t)&s.message;
        sqe->len = 1;
    }
    set_file(sqe, fd);
    if (!(sqe->flags & IOSQE_FIXED_FILE))
        plain_queued++;
    // Never parked waiting for room: a full socket buffer fails this send
    // alone, as sendto would, and keeps the others in their order.
    sqe->msg_flags = MSG_DONTWAIT;
    sqe->user_data = (kind_send << 56) | (uint64_t)queued;
    queued++;
    return true;
}

// The next free entry, cleared and counted as queued; a full queue is
// submitted first.
io_uring_sqe* udp_ring::next_sqe()
{
    if (unsubmitted >= capacity)
        flush();
    unsigned tail = *sq_tail;
    unsigned index = tail & *sq_mask;
    io_uring_sqe* sqe = (io_uring_sqe*)sqe_map + index;
    memset(sqe, 0, sizeof *sqe);
    sq_array[index] = index;
    store_release(sq_tail, tail + 1);
    unsubmitted++;
    return sqe;
}

int udp_ring::enter(unsigned submit, unsigned wait_for, unsigned flags, int64_t timeout_us)
{
    enter_calls++;
    if (timeout_us < 0)
        return ring_enter(ring_fd, submit, wait_for, flags);
    __kernel_timespec limit = {timeout_us / 1000000, (timeout_us % 1000000) * 1000};
    io_uring_getevents_arg arg;
    memset(&arg, 0, sizeof arg);
    arg.sigmask_sz = _NSIG / 8;
    arg.ts = (uint64_t)(uintptr_t)&limit;
    return (int)syscall(__NR_io_uring_enter, ring_fd, submit, wait_for, flags | IORING_ENTER_EXT_ARG, &arg,
                        sizeof arg);
}

// Takes every completion the kernel posted: a send's result into
// last_results, a receive's kept for next_datagram.
void udp_ring::reap()
{
    unsigned head = *cq_head;
    unsigned tail = load_acquire(cq_tail);
    for (; head != tail; head++) {
        const io_uring_cqe& c = ((const io_uring_cqe*)cqes)[head & *cq_mask];
        switch (kind_of(c.user_data)) {
        case kind_send: {
            size_t i = (size_t)(c.user_data & 0xffffffff);
            if (i < last_results.size())
                last_results[i] = c.res;
            if (i < slots.size() && c.res == slots[i].length) {
                whole_sends++;
                sent++;
            } else {
                failed++;
            }
            sends_done++;
            break;
        }
        case kind_cancel:
            cancels_done++;
            break;
        case kind_poll:
            poll_seen = true;
            break;
        default:
            // The end of a receive taken off carries no datagram: not kept,
            // so it neither counts as a datagram waiting nor makes the owner
            // run a pass (and a gathering wait) for it.
            if (c.res == -ECANCELED && !(c.flags & IORING_CQE_F_BUFFER) && kind_of(c.user_data) == kind_receive &&
                !receive_current(c.user_data))
                break;
            completions.push_back(completion{c.user_data, c.res, c.flags});
            break;
        }
    }
    store_release(cq_head, head);
}

int udp_ring::flush()
{
    last_results.assign((size_t)queued, 0);
    if (ring_fd < 0)
        return 0;
    take_foreign_cancels();
    queue_rearms();
    if (unsubmitted == 0)
        return 0;
    sends_done = 0;
    whole_sends = 0;
    wait_for_sends();
    return whole_sends;
}

// Submits what is not yet and waits until every queued send has its result:
// a send's copy is reused only once the kernel is done with it.
void udp_ring::wait_for_sends()
{
    unsigned want = (unsigned)queued;
    unsigned submit = unsubmitted;
    while (submit > 0 || sends_done < want) {
        unsigned wait_for = sends_done < want ? want - sends_done : 0;
        int r = enter(submit, wait_for, IORING_ENTER_GETEVENTS, -1);
        if (r < 0 && errno != EINTR && errno != EAGAIN && errno != EBUSY) {
            fail_unsubmitted();
            return;
        }
        if (r > 0)
            submit -= (unsigned)r > submit ? submit : (unsigned)r;
        reap();
    }
    unsubmitted = 0;
    queued = 0;
    plain_queued = 0;
}

// The ring refused what was queued: the sends without a result go out at
// once, and the ring is given up (every later send goes out at once too; the
// owner reads its sockets itself again).
void udp_ring::fail_unsubmitted()
{
    for (int i = 0; i < queued; i++) {
        if (last_results[(size_t)i] != 0)
            continue;
        const slot& s = slots[(size_t)i];
        bool whole = send_now(s.fd, s.to, s.to_length, s.data, s.length);
        last_results[(size_t)i] = whole ? s.length : -errno;
        whole ? sent++ : failed++;
        whole_sends += whole ? 1 : 0;
    }
    queued = 0;
    plain_queued = 0;
    unsubmitted = 0;
    // Closing the ring's descriptor ends its standing receives in the kernel.
    failing = true;
    close();
    failing = false;
}

void udp_ring_attach(udp_ring* ring)
{
    if (attached_ring && attached_ring != ring)
        attached_ring->flush();
    attached_ring = ring;
}

udp_ring* udp_ring_attached()
{
    return attached_ring;
}

void udp_ring_flush_attached()
{
    if (attached_ring && attached_ring->has_work())
        attached_ring->flush();
}

bool udp_ring::queues_send_on(int fd) const
{
    for (int i = 0; i < queued; i++)
        if (slots[(size_t)i].fd == fd)
            return true;
    return false;
}

// Closes by descriptor number; only the pages of the numbers in use are
// ever touched.
static std::atomic<uint32_t> udp_close_counts[udp_ring_parts::receive_fd_limit];

uint32_t udp_close_count(int fd)
{
    if (fd < 0 || fd >= udp_ring_parts::receive_fd_limit)
        return udp_close_count_unknown;
    return udp_close_counts[fd].load(std::memory_order_acquire) & 0x7fffffffu;
}

void udp_ring_before_close(int fd)
{
    if (fd >= 0 && fd < udp_ring_parts::receive_fd_limit)
        udp_close_counts[fd].fetch_add(1, std::memory_order_acq_rel);
    udp_ring* receiving = udp_receive_ring.load(std::memory_order_acquire);
    // A ring that only sends (the command drain's) goes on queuing: none of
    // its sends outlives the descriptor when none is on it.
    if (attached_ring == receiving || attached_ring == udp_files_ring.load(std::memory_order_acquire) ||
        (attached_ring && attached_ring->queues_send_on(fd)))
        udp_ring_flush_attached();
    if (receiving)
        receiving->before_close(fd);
    udp_ring* files = udp_files_ring.load(std::memory_order_acquire);
    if (files && files != receiving)
        files->before_close(fd);
}

void udp_ring_stop_receiving(int fd)
{
    if (udp_ring* receiving = udp_receive_ring.load(std::memory_order_acquire))
        receiving->stop_receiving(fd);
}
