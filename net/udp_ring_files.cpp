// net/udp_ring_files.cpp -- the table of registered files of udp_ring: each
// socket the ring sends from or receives on is registered once at the entry
// of its descriptor number, so the kernel takes no file reference for each
// datagram; it leaves the table before it is closed (see net/udp_ring.h).
#include <linux/io_uring.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "net/udp_ring.h"
#include "net/udp_ring_parts.h"

using namespace udp_ring_parts;

bool udp_ring_refuse_fixed_files = false;
std::atomic<udp_ring*> udp_files_ring{nullptr};

namespace {

// Entries of the table: one a descriptor the process may open, at most as
// many as the receive table covers (the kernel refuses more than the limit).
unsigned table_entries()
{
    rlimit limit;
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 1024;
    rlim_t n = limit.rlim_cur;
    return n > (rlim_t)receive_fd_limit ? (unsigned)receive_fd_limit : (unsigned)n;
}

// Entry fd of the table to the file of descriptor file (-1: empty).
bool update_entry(int ring_fd, int fd, int file)
{
    io_uring_files_update update;
    memset(&update, 0, sizeof update);
    update.offset = (uint32_t)fd;
    update.fds = (uint64_t)(uintptr_t)&file;
    return ring_register(ring_fd, IORING_REGISTER_FILES_UPDATE, &update, 1) == 1;
}

} // namespace

// An empty table, when the kernel gives one and no other ring of the process
// holds one (a closing socket is taken out of one table only).
void udp_ring::open_fixed_files()
{
    if (udp_ring_refuse_fixed_files)
        return;
    udp_ring* none = nullptr;
    if (!udp_files_ring.compare_exchange_strong(none, this))
        return;
    unsigned entries = table_entries();
    io_uring_rsrc_register reg;
    memset(&reg, 0, sizeof reg);
    reg.nr = entries;
    reg.flags = IORING_RSRC_REGISTER_SPARSE;
    if (entries == 0 || ring_register(ring_fd, IORING_REGISTER_FILES2, &reg, sizeof reg) != 0) {
        udp_files_ring.store(nullptr);
        return;
    }
    fixed.assign(entries, 0);
    fixed_count = entries;
}

// The table's entry for fd, registered now if it is not yet; -1 when fd is
// past the table or the kernel refuses it (the descriptor is then named).
int udp_ring::fixed_index(int fd)
{
    if (fd < 0 || (unsigned)fd >= fixed_count)
        return -1;
    if (fixed[(size_t)fd])
        return fd;
    if (!update_entry(ring_fd, fd, fd))
        return -1;
    fixed[(size_t)fd] = 1;
    files_registered++;
    return fd;
}

void udp_ring::drop_fixed(int fd)
{
    if (fd < 0 || (unsigned)fd >= fixed_count || !fixed[(size_t)fd])
        return;
    fixed[(size_t)fd] = 0;
    update_entry(ring_fd, fd, -1);
}

void udp_ring::set_file(io_uring_sqe* sqe, int fd)
{
    int index = fixed_index(fd);
    if (index < 0) {
        sqe->fd = fd;
        return;
    }
    sqe->fd = index;
    sqe->flags |= IOSQE_FIXED_FILE;
}

void udp_ring::before_close(int fd)
{
    if (ring_fd < 0 || fd < 0)
        return;
    if (std::this_thread::get_id() != owner_thread) {
        queue_foreign(fd, true);
        return;
    }
    cancel_receive(fd);
    drop_fixed(fd);
}

void udp_ring::stop_receiving(int fd)
{
    if (ring_fd < 0 || fd < 0)
        return;
    // A cancel from another thread is queued as one that keeps the file.
    cancel_receive(fd);
}

void udp_ring::queue_foreign(int fd, bool closing)
{
    std::lock_guard<std::mutex> guard(foreign_lock);
    foreign_cancels.push_back(foreign_cancel{fd, closing});
    foreign_waiting.store(true, std::memory_order_relaxed);
}
