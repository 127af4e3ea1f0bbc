// net/udp_ring.cpp -- batched UDP sends through io_uring (see the header).
#include "net/udp_ring.h"

#include <linux/io_uring.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

bool udp_ring_refuse_setup = false;

namespace {

thread_local udp_send_ring* attached_ring = nullptr;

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

udp_send_ring::~udp_send_ring()
{
    close();
}

bool udp_send_ring::open(unsigned entries)
{
    close();
    if (udp_ring_refuse_setup) {
        errno = EPERM;
        return false;
    }
    io_uring_params params;
    memset(&params, 0, sizeof params);
    // Every entry is submitted even when one before it is malformed.
    params.flags = IORING_SETUP_SUBMIT_ALL | IORING_SETUP_COOP_TASKRUN;
    int fd = ring_setup(entries, params);
    if (fd < 0 && errno == EINVAL) {
        memset(&params, 0, sizeof params);
        fd = ring_setup(entries, params);
    }
    if (fd < 0)
        return false;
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
    return true;
}

void udp_send_ring::close()
{
    if (ring_fd >= 0 && queued > 0)
        flush();
    if (sqe_map)
        munmap(sqe_map, sqe_map_size);
    if (cq_map && cq_map != sq_map && cq_map_size > 0)
        munmap(cq_map, cq_map_size);
    if (sq_map)
        munmap(sq_map, sq_map_size);
    if (ring_fd >= 0)
        ::close(ring_fd);
    ring_fd = -1;
    sq_map = cq_map = sqe_map = nullptr;
    queued = 0;
    capacity = 0;
    slots.clear();
}

bool udp_send_ring::send(int fd, const sockaddr_storage& to, socklen_t to_length, const void* data, int length)
{
    if (fd < 0 || length <= 0)
        return false;
    if (ring_fd < 0 || length > udp_ring_datagram_max)
        return send_now(fd, to, to_length, data, length);
    if ((unsigned)queued >= capacity)
        flush();
    unsigned tail = *sq_tail;
    unsigned index = tail & *sq_mask;
    slot& s = slots[(size_t)queued];
    s.fd = fd;
    memcpy(s.data, data, (size_t)length);
    memcpy(&s.to, &to, (size_t)to_length);
    s.vector.iov_base = s.data;
    s.vector.iov_len = (size_t)length;
    memset(&s.message, 0, sizeof s.message);
    s.message.msg_name = &s.to;
    s.message.msg_namelen = to_length;
    s.message.msg_iov = &s.vector;
    s.message.msg_iovlen = 1;
    io_uring_sqe* sqe = (io_uring_sqe*)sqe_map + index;
    memset(sqe, 0, sizeof *sqe);
    sqe->opcode = IORING_OP_SENDMSG;
    sqe->fd = fd;
    sqe->addr = (uint64_t)(uintptr_t)&s.message;
    sqe->len = 1;
    // Never parked waiting for room: a full socket buffer fails this send
    // alone, as sendto would, and keeps the others in their order.
    sqe->msg_flags = MSG_DONTWAIT;
    sqe->user_data = (uint64_t)queued;
    sq_array[index] = index;
    store_release(sq_tail, tail + 1);
    queued++;
    return true;
}

int udp_send_ring::flush()
{
    last_results.assign((size_t)queued, 0);
    if (queued == 0 || ring_fd < 0)
        return 0;
    unsigned want = (unsigned)queued;
    unsigned done = 0;
    int whole = 0;
    unsigned submit = want;
    while (done < want) {
        int r = ring_enter(ring_fd, submit, want - done, IORING_ENTER_GETEVENTS);
        enter_calls++;
        if (r < 0 && errno != EINTR && errno != EAGAIN && errno != EBUSY) {
            fail_unsubmitted(want - submit, want);
            return whole;
        }
        if (r > 0)
            submit -= (unsigned)r > submit ? submit : (unsigned)r;
        unsigned head = *cq_head;
        unsigned tail = load_acquire(cq_tail);
        for (; head != tail; head++) {
            const io_uring_cqe& c = ((const io_uring_cqe*)cqes)[head & *cq_mask];
            size_t i = (size_t)c.user_data;
            if (i < last_results.size())
                last_results[i] = c.res;
            if (i < slots.size() && c.res == (int)slots[i].vector.iov_len) {
                whole++;
                sent++;
            } else {
                failed++;
            }
            done++;
        }
        store_release(cq_head, head);
    }
    queued = 0;
    return whole;
}

// The ring refused the sends from first on: they go out at once, and the
// ring is given up (every later send goes out at once too).
void udp_send_ring::fail_unsubmitted(unsigned first, unsigned count)
{
    for (unsigned i = first; i < count; i++) {
        const slot& s = slots[i];
        bool whole = send_now(s.fd, s.to, s.message.msg_namelen, s.data, (int)s.vector.iov_len);
        last_results[i] = whole ? (int)s.vector.iov_len : -errno;
        whole ? sent++ : failed++;
    }
    queued = 0;
    close();
}

void udp_ring_attach(udp_send_ring* ring)
{
    if (attached_ring && attached_ring != ring)
        attached_ring->flush();
    attached_ring = ring;
}

udp_send_ring* udp_ring_attached()
{
    return attached_ring;
}

void udp_ring_flush_attached()
{
    if (attached_ring && attached_ring->pending() > 0)
        attached_ring->flush();
}
