// net/udp_ring.h -- the sends of many UDP sockets in one system call: a small
// io_uring of our own over the raw system calls. The RTP thread sends one
// datagram per socket per pass (each port from its own socket), which
// sendmmsg cannot batch; queued here, the sends of a whole pass leave with one
// io_uring_enter. Each queued send is a SENDMSG with MSG_DONTWAIT, so the
// kernel runs them at once, in queue order, and one that fails (EAGAIN, an
// unreachable destination) fails alone.
// When io_uring_setup is refused (containers often forbid it) the ring stays
// closed and every send goes out at once with sendto, as before.
// Owns:    the ring's descriptor and mappings, the copies of queued datagrams.
// Lock:    none: a ring belongs to the thread that attached it.
// Runs on: the RTP thread (run_rtp_loop); tests on their own thread.
#pragma once

#include <sys/socket.h>

#include <cstdint>
#include <vector>

class UDP;

// Test switch: io_uring_setup is treated as refused (as in a container that
// forbids it), so the fallback path runs.
extern bool udp_ring_refuse_setup;

// Longest datagram the ring copies; a longer one goes out at once.
const int udp_ring_datagram_max = 1500;

class udp_send_ring {
public:
    udp_send_ring() = default;
    udp_send_ring(const udp_send_ring&) = delete;
    udp_send_ring& operator=(const udp_send_ring&) = delete;
    ~udp_send_ring();

    // Sets up a ring of entries sends; false (errno kept) when the kernel
    // refuses it or udp_ring_refuse_setup is set.
    bool open(unsigned entries);
    bool is_open() const { return ring_fd >= 0; }
    void close();

    // Queues one datagram from fd to the address (copied); a full ring is
    // flushed first. Without an open ring, or for a datagram longer than
    // udp_ring_datagram_max, it is sent at once. True when queued or sent
    // whole.
    bool send(int fd, const sockaddr_storage& to, socklen_t to_length, const void* data, int length);
    // Submits everything queued with one system call and takes the results.
    // Returns how many of them the kernel took whole.
    int flush();
    int pending() const { return queued; }

    // Since open: io_uring_enter calls, datagrams sent whole, sends failed.
    uint64_t enter_calls = 0;
    uint64_t sent = 0;
    uint64_t failed = 0;
    // Result of each datagram of the last flush in queue order: bytes sent
    // or -errno.
    std::vector<int> last_results;

private:
    // One queued datagram: the copy and what the kernel reads to send it.
    struct slot {
        int fd;
        msghdr message;
        iovec vector;
        sockaddr_storage to;
        char data[udp_ring_datagram_max];
    };
    void fail_unsubmitted(unsigned first, unsigned count);
    int ring_fd = -1;
    void* sq_map = nullptr;
    size_t sq_map_size = 0;
    void* cq_map = nullptr;
    size_t cq_map_size = 0;
    void* sqe_map = nullptr;
    size_t sqe_map_size = 0;
    unsigned* sq_tail = nullptr;
    unsigned* sq_mask = nullptr;
    unsigned* sq_array = nullptr;
    unsigned* cq_head = nullptr;
    unsigned* cq_tail = nullptr;
    unsigned* cq_mask = nullptr;
    void* cqes = nullptr;
    unsigned capacity = 0;
    int queued = 0;
    std::vector<slot> slots;
};

// The ring the calling thread's UDP sends go through (UDP::send_bytes,
// UDP::send_str, udp_send_batch); null: they go out at once.
void udp_ring_attach(udp_send_ring* ring);
udp_send_ring* udp_ring_attached();
// Sends queued on the calling thread's ring go out now: called before a
// socket is closed, so no queued send outlives its descriptor.
void udp_ring_flush_attached();
