// net/udp_ring_parts.h -- what the send and receive halves of udp_ring
// share (net/udp_ring.cpp, net/udp_ring_receive.cpp, net/udp_ring_files.cpp):
// the tags of a completion's user_data, the rings with standing receives and
// with the file table, the register call and the probes' socket.
// Owns:    nothing.
// Lock:    none.
// Runs on: as udp_ring.
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>

class udp_ring;

// The ring whose standing receives a closing socket may have (one a process).
extern std::atomic<udp_ring*> udp_receive_ring;
// The ring whose table of registered files a closing socket may be in (one
// a process: the first ring opened that got a table).
extern std::atomic<udp_ring*> udp_files_ring;

namespace udp_ring_parts {

// What a completion is about: the top byte of its user_data. A send's
// user_data is its slot; a receive's also carries the descriptor (low 32
// bits) and the generation of its arming (24 bits), so the completions of an
// earlier socket on the same descriptor number are told apart.
inline const uint64_t kind_send = 0;
inline const uint64_t kind_receive = 1;
inline const uint64_t kind_cancel = 2;
inline const uint64_t kind_poll = 3;
inline const uint64_t kind_probe = 4;
inline const uint32_t generation_mask = 0xffffff;
// Descriptors a ring can arm receives on (those above are read by the owner).
inline const int receive_fd_limit = 65536;
// Entries of the completion queue: every lent buffer and every send of a
// pass fit with room to spare.
inline const unsigned completion_entries = 8192;

inline uint64_t kind_of(uint64_t user_data)
{
    return user_data >> 56;
}

inline uint64_t receive_user_data(int fd, uint32_t generation)
{
    return (kind_receive << 56) | ((uint64_t)(generation & generation_mask) << 32) | (uint32_t)fd;
}

// io_uring_register on the ring's descriptor (buffer rings, the file table).
inline int ring_register(int fd, unsigned opcode, void* arg, unsigned count)
{
    return (int)syscall(__NR_io_uring_register, fd, opcode, arg, count);
}

// A socket of its own on a free loopback port, its address in a; -1 when
// none opens (the probes of what the kernel takes send to it).
inline int loopback_probe_socket(sockaddr_in& a)
{
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    a = sockaddr_in{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    if (bind(fd, (sockaddr*)&a, sizeof a) != 0 || getsockname(fd, (sockaddr*)&a, &length) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

} // namespace udp_ring_parts
