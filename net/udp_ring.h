// net/udp_ring.h -- the sends and receives of many UDP sockets in one system
// call: a small io_uring of our own over the raw system calls.
// Sends: the RTP thread sends one datagram per socket per pass (each port
// from its own socket), which sendmmsg cannot batch; queued here, the sends
// of a whole pass leave with one io_uring_enter. Each queued send is a SEND
// carrying its destination (a SENDMSG on kernels that refuse that: the
// kernel then copies and imports a message header for each) with
// MSG_DONTWAIT, so the kernel runs them at once, in queue order, and one
// that fails (EAGAIN, an unreachable destination) fails alone.
// Receives: a socket armed here has a multishot RECVMSG standing on the ring
// that takes every datagram into a buffer of the ring's own buffer ring; the
// kernel does the reads while the thread sleeps in its wait, and the pass
// takes them (next_datagram) without a system call per socket. A multishot
// that ends (buffers ran out, an ICMP error) is armed again at the next
// flush. A standing receive holds the socket open in the kernel, so a socket
// must lose its receive before it is closed (udp_ring_before_close): at once
// on the ring's own thread, at that thread's next flush from any other.
// The descriptors the ring sends from and receives on are registered with it
// (a table of fixed files indexed by descriptor number), so the kernel looks
// up no file for each datagram; a registered socket must therefore be closed
// through udp_ring_before_close, which takes it out of the table (until then
// the ring holds the socket open). With every queued send on a registered
// socket, the sends of a pass may wait for the ring's next wait and go in
// with it (sends_may_wait): a socket another thread closes meanwhile stays
// open until the ring's thread takes it out.
// When io_uring_setup is refused (containers often forbid it) the ring stays
// closed and every send goes out at once with sendto, as before; when the
// kernel refuses the receive features, the owner reads its sockets itself.
// Owns:    the ring's descriptor and mappings, the copies of queued datagrams,
//          the receive buffers and what each descriptor has armed.
// Lock:    none of its own for a ring's thread; closes from other threads
//          come under the owner's big lock and are queued under a mutex.
// Runs on: the RTP thread (run_rtp_loop); tests on their own thread.
#pragma once

#include <sys/socket.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

class UDP;

// Test switch: io_uring_setup is treated as refused (as in a container that
// forbids it), so the fallback path runs.
extern bool udp_ring_refuse_setup;

// Test switch: the kernel is treated as refusing multishot receives, so the
// owner reads its sockets itself.
extern bool udp_ring_refuse_receives;

// Test switch: the kernel is treated as refusing a table of registered
// files, so every send and receive names its descriptor.
extern bool udp_ring_refuse_fixed_files;

// Test switch: the kernel is treated as refusing a plain SEND with a
// destination address, so each send goes in as a SENDMSG.
extern bool udp_ring_refuse_send_address;

// Longest datagram the ring copies; a longer one goes out at once.
const int udp_ring_datagram_max = 1500;

// One datagram a standing receive took: its bytes and sender stay valid until
// the next call of next_datagram.
struct udp_ring_datagram {
    int fd = -1;
    const char* data = nullptr;
    int length = 0;
    const sockaddr* sender = nullptr;
    socklen_t sender_length = 0;
};

class udp_ring {
public:
    udp_ring() = default;
    udp_ring(const udp_ring&) = delete;
    udp_ring& operator=(const udp_ring&) = delete;
    ~udp_ring();

    // Sets up a ring of entries sends; false (errno kept) when the kernel
    // refuses it or udp_ring_refuse_setup is set. files: the ring may take
    // the process's one table of registered files (the first ring that asks
    // gets it); a ring that only sends now and then leaves it to the RTP
    // loop's.
    bool open(unsigned entries, bool files = true);
    bool is_open() const { return ring_fd >= 0; }
    void close();

    // Queues one datagram from fd to the address (copied); a full ring is
    // flushed first. Without an open ring it is sent at once; a datagram
    // longer than udp_ring_datagram_max too, after what was queued before it.
    // True when queued or sent whole.
    bool send(int fd, const sockaddr_storage& to, socklen_t to_length, const void* data, int length);
    // Submits everything queued with one system call and takes the results.
    // Returns how many of them the kernel took whole.
    int flush();
    int pending() const { return queued; }
    // One of the queued sends is from fd.
    bool queues_send_on(int fd) const;
    // Something waits for the next flush: sends, entries not yet submitted,
    // receives to arm again or to take off.
    bool has_work() const
    {
        return queued > 0 || unsubmitted > 0 || !ended_fds.empty() ||
               foreign_waiting.load(std::memory_order_relaxed);
    }

    // The queued sends may go in with the next wait instead of a flush of
    // their own: each is on a registered socket, which another thread's close
    // cannot swap for a new socket of the same descriptor number.
    bool sends_may_wait() const { return fixed_count > 0 && plain_queued == 0; }
    bool uses_fixed_files() const { return fixed_count > 0; }
    // Sends go in as SEND with the destination, not as SENDMSG.
    bool sends_with_address() const { return send_address; }
    // Called before fd is closed: its standing receive is taken off and it
    // leaves the table of registered files (on another thread: at the ring's
    // next flush or wait).
    void before_close(int fd);
    // fd stays open but is not read for a while (a media socket resting
    // before its reuse): its standing receive is taken off (on another
    // thread: at the ring's next flush or wait), and it stays in the table of
    // registered files, so its next arming registers nothing.
    void stop_receiving(int fd);
    // Since open: descriptors registered with the ring.
    uint64_t files_registered = 0;

    // Receives. Sets up count buffers (a power of two) of size bytes and
    // checks that the kernel takes a multishot RECVMSG; false (errno kept)
    // when it does not, or udp_ring_refuse_receives is set.
    bool open_receives(unsigned count, unsigned size);
    bool receives_open() const { return buffer_ring != nullptr; }
    // Arms a standing receive on fd (queued: it stands from the next flush).
    bool arm_receive(int fd);
    bool receive_armed(int fd) const;
    // Takes fd's receive off: on the ring's own thread before this returns,
    // so the socket can be closed and its port bound again at once; from
    // another thread at the ring's next flush.
    void cancel_receive(int fd);
    // Submits what is queued (the sends included) and waits up to us
    // microseconds until at least want completions came, counting the
    // datagrams taken already (want 0: takes what is there). Returns how many
    // datagrams wait to be taken.
    int wait(int64_t us, unsigned want);
    // The next datagram taken by a standing receive, in the order they came
    // (in order per socket); false when none is left. The buffer of the one
    // before goes back to the kernel.
    bool next_datagram(udp_ring_datagram& out);
    int datagrams_waiting() const { return (int)(completions.size() - completion_next); }
    // The descriptor of the completion ahead places after the next one
    // next_datagram looks at (-1: none), for the owner to prefetch what that
    // datagram will read; it may turn out to carry no datagram.
    int upcoming_fd(size_t ahead) const
    {
        size_t at = completion_next + ahead;
        return at < completions.size() ? (int)(uint32_t)completions[at].user_data : -1;
    }
    // Asks for the cache lines of the receive buffer the completion ahead
    // places after the next one filled (its header, sender and the first
    // bytes of the datagram): the kernel wrote them on another CPU.
    void prefetch_upcoming_bytes(size_t ahead) const;
    // A one-shot wake-up when fd (an epoll set) turns readable, from the next
    // flush; poll_fired says whether it came since the last call.
    bool arm_poll(int fd);
    bool poll_fired();
    // Since open_receives: standing receives armed again after they ended.
    uint64_t rearmed = 0;

    // Since open: io_uring_enter calls, datagrams sent whole, sends failed.
    uint64_t enter_calls = 0;
    uint64_t sent = 0;
    uint64_t failed = 0;
    // Result of each datagram of the last flush in queue order: bytes sent
    // or -errno.
    std::vector<int> last_results;

private:
    // A receive completion kept until the pass takes it.
    struct completion {
        uint64_t user_data;
        int32_t res;
        uint32_t flags;
    };
    // What a descriptor has on the ring.
    enum arm_state : uint8_t { not_armed, armed, ended };
    struct receive_slot {
        arm_state state = not_armed;
        uint32_t generation = 0;
    };
    // One queued datagram: the copy and what the kernel reads to send it
    // (the message header only for a SENDMSG).
    struct slot {
        int fd;
        int length;
        socklen_t to_length;
        msghdr message;
        iovec vector;
        sockaddr_storage to;
        char data[udp_ring_datagram_max];
    };
    // Whether the kernel takes SEND with a destination; probed once a process.
    bool probe_send_address();
    void fail_unsubmitted();
    void open_fixed_files();
    int fixed_index(int fd);
    void drop_fixed(int fd);
    void set_file(struct io_uring_sqe* sqe, int fd);
    void wait_for_sends();
    // fd was closed (closing) or only stopped on another thread: its receive
    // is taken off at the ring's next flush, and a closed one leaves the
    // table of registered files.
    void queue_foreign(int fd, bool closing);
    struct io_uring_sqe* next_sqe();
    int enter(unsigned submit, unsigned wait_for, unsigned flags, int64_t timeout_us);
    void reap();
    void queue_receive(int fd, uint32_t generation);
    void queue_cancel(uint64_t user_data);
    void take_foreign_cancels();
    void queue_rearms();
    void return_buffer();
    bool probe_receive();
    void close_receives();
    receive_slot* slot_of(int fd);
    // The completion's receive is the one standing now on its descriptor.
    bool receive_current(uint64_t user_data);
    int ring_fd = -1;
    std::thread::id owner_thread;
    unsigned sends_done = 0;
    int whole_sends = 0;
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
    int queued = 0;         // sends queued
    int plain_queued = 0;   // of them, sends on a descriptor not registered
    unsigned unsubmitted = 0;  // entries of every kind not yet submitted
    std::vector<slot> slots;
    bool send_address = false;  // the kernel takes SEND with a destination
    // Registered files: entry fd of the kernel's table holds descriptor fd's
    // file while fixed[fd] is set; fixed_count entries (0: no table).
    std::vector<uint8_t> fixed;
    unsigned fixed_count = 0;

    // Receive side.
    void* buffer_ring = nullptr;    // the kernel's view: io_uring_buf entries
    size_t buffer_ring_size = 0;
    char* buffers = nullptr;
    size_t buffers_size = 0;
    unsigned buffer_count = 0;
    unsigned buffer_size = 0;
    unsigned buffer_tail = 0;
    int buffer_out = -1;            // lent by the datagram last taken
    msghdr receive_header = {};     // the layout each buffer is filled with
    std::vector<receive_slot> receive_slots;    // by descriptor number
    std::vector<int> ended_fds;                 // to arm again
    std::vector<completion> completions;
    size_t completion_next = 0;
    unsigned cancels_done = 0;
    bool poll_seen = false;
    bool failing = false;           // given up: no more entries are submitted
    std::mutex foreign_lock;
    struct foreign_cancel {
        int fd;
        bool closing;
    };
    std::vector<foreign_cancel> foreign_cancels;    // from other threads, in their order
    std::atomic<bool> foreign_waiting{false};   // foreign_cancels is not empty
};

// The ring the calling thread's UDP sends go through (UDP::send_bytes,
// UDP::send_str, udp_send_batch); null: they go out at once. One too long
// for the ring goes out at once after what was queued before it.
void udp_ring_attach(udp_ring* ring);
udp_ring* udp_ring_attached();
// What waits on the calling thread's ring goes in now: the queued sends go
// out, and receives are armed again or taken off.
void udp_ring_flush_attached();
// Called just before a UDP socket is closed: the queued sends leave (on a
// ring that only sends, when one of them is from that socket), and the
// socket's standing receive (if any) is taken off, so no queued send outlives
// its descriptor and the kernel lets the socket go. The close is counted.
void udp_ring_before_close(int fd);
// Called when a UDP socket stays open but its owner stops reading it for a
// while (a media socket resting before its reuse): its standing receive is
// taken off as for a close, but it keeps its place in the table of
// registered files and its close count, so its next owner's arming and the
// RTP loop's epoll set take it up again without a system call. Its queued
// sends stay queued (the socket stays open).
void udp_ring_stop_receiving(int fd);
// How many UDP sockets of descriptor number fd were closed so far: while the
// count stays, the number still names the same socket (one opened since took
// a number closed since). udp_close_count_unknown for a number past the
// counts kept.
const uint32_t udp_close_count_unknown = 0xffffffffu;
uint32_t udp_close_count(int fd);
