// bench/udp_relay_floor.h -- the floor of an RTP relay on this machine: a
// process that relays each datagram of 256 calls (512 ports) to its pair's
// peer with as little work as it can, so that its CPU is what the kernel
// alone costs for the traffic the daemon relays. The same sipp peers set up
// the calls: it answers the caller's first INVITE with a 401 challenge (the
// caller's scenario expects one), hands the challenged INVITE on to the
// callee with the SDP's port changed to the callee side of a port pair, and
// the callee's answer back with the caller side's; everything else it hands
// on unchanged. Media is then sent from a pair's other socket to the address
// the SDP gave (no latching, no check of the sender, no RTP parsed).
// Modes: ring (net/udp_ring: a multishot receive standing on every socket,
// the sends of a pass going in with the next wait, as the daemon's RTP loop
// does) and mmsg (level-triggered epoll, recvmmsg on each ready socket and
// one sendmmsg of what it gave). Either gathers 2 ms after a wake-up that
// found datagrams (2 ms, as the daemon does, or as the benchmark asks). Counters live in memory shared with
// the benchmark's process.
// Owns:    the floor process's sockets and its call table.
// Lock:    none: one thread; the counters are single-writer.
// Runs on: a process forked by the benchmark.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "net/udp_ring.h"
#include "tests/common/sipp_trace.h"

enum udp_floor_mode { udp_floor_ring, udp_floor_mmsg };

// Written by the floor process, read by the benchmark.
struct udp_floor_counters {
    std::atomic<uint64_t> rx{0}, tx{0}, system_calls{0}, passes{0};
    std::atomic<int> ports_receiving{0};
    std::atomic<int> ready{0};    // sockets bound
    std::atomic<int> failed{0};   // set up refused (errno)
};

// Counters in anonymous shared memory, to be set up before the fork.
inline udp_floor_counters* udp_floor_shared_counters()
{
    void* p = mmap(nullptr, sizeof(udp_floor_counters), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    return p == MAP_FAILED ? nullptr : new (p) udp_floor_counters();
}

struct udp_floor {
    static const int ports = 512;
    int64_t gather_us = 2000;          // after a wake-up that found datagrams
    udp_floor_counters* counters = nullptr;
    int sip_fd = -1;
    sockaddr_in callee = {};           // the callee's SIP address
    sockaddr_in caller = {};           // the caller's, from its last message
    int fds[ports] = {};
    int port_of[ports] = {};
    // Where a datagram sent from port j goes (port 0: not known yet).
    sockaddr_in dest[ports] = {};
    bool receiving[ports] = {};
    std::vector<int> index_of;         // by descriptor
    std::map<std::string, int> call_of;  // Call-ID -> call (ports 2i, 2i+1)
};

// Every line of the head that starts with name (the Via lines), with CRLF.
inline std::string udp_floor_lines(const std::string& head, const char* name)
{
    std::string out, key = std::string("\r\n") + name + ":";
    for (size_t at = head.find(key); at != std::string::npos; at = head.find(key, at + 2)) {
        size_t end = head.find("\r\n", at + 2);
        out += head.substr(at + 2, end - at - 2) + "\r\n";
    }
    return out;
}

inline void udp_floor_send_to(udp_floor& f, const std::string& message, const sockaddr_in& to)
{
    sendto(f.sip_fd, message.data(), message.size(), 0, (const sockaddr*)&to, sizeof to);
}

// The SDP's media address into where, its port changed to port; the
// message's Content-Length follows. False without an audio line.
inline bool udp_floor_rewrite_sdp(std::string& head, std::string& body, int port, sockaddr_in& where)
{
    size_t m = body.find("m=audio ");
    size_t c = body.find("c=IN IP4 ");
    if (m == std::string::npos || c == std::string::npos)
        return false;
    size_t digits = m + 8, digits_end = body.find(' ', digits);
    size_t ip = c + 9, ip_end = body.find("\r\n", ip);
    if (digits_end == std::string::npos || ip_end == std::string::npos)
        return false;
    where = sockaddr_in{};
    where.sin_family = AF_INET;
    where.sin_port = htons((uint16_t)atoi(body.substr(digits, digits_end - digits).c_str()));
    if (inet_pton(AF_INET, body.substr(ip, ip_end - ip).c_str(), &where.sin_addr) != 1)
        return false;
    body.replace(digits, digits_end - digits, std::to_string(port));
    size_t length = head.find("\r\nContent-Length:");
    if (length != std::string::npos) {
        size_t end = head.find("\r\n", length + 2);
        head.replace(length + 2, end - length - 2, "Content-Length: " + std::to_string(body.size()));
    }
    return true;
}

// One SIP message from the caller or the callee.
inline void udp_floor_sip(udp_floor& f, const char* data, int length, const sockaddr_in& from)
{
    std::string message(data, (size_t)length);
    size_t split = message.find("\r\n\r\n");
    if (split == std::string::npos)
        return;
    std::string head = message.substr(0, split), body = message.substr(split + 4);
    std::string call_id = sip_header_of(head, "Call-ID");
    bool from_callee = from.sin_port == f.callee.sin_port && from.sin_addr.s_addr == f.callee.sin_addr.s_addr;
    if (from_callee) {
        auto call = f.call_of.find(call_id);
        if (call != f.call_of.end() && !body.empty() &&
            !udp_floor_rewrite_sdp(head, body, f.port_of[2 * call->second], f.dest[2 * call->second + 1]))
            return;
        udp_floor_send_to(f, head + "\r\n\r\n" + body, f.caller);
        return;
    }
    f.caller = from;
    if (head.compare(0, 7, "INVITE ") == 0) {
        if (sip_header_of(head, "Authorization").empty() && sip_header_of(head, "Proxy-Authorization").empty()) {
            std::string challenge = "SIP/2.0 401 Unauthorized\r\n" + udp_floor_lines(head, "Via") +
                                    "From: " + sip_header_of(head, "From") + "\r\n" +
                                    "To: " + sip_header_of(head, "To") + ";tag=floor\r\n" +
                                    "Call-ID: " + call_id + "\r\n" + "CSeq: " + sip_header_of(head, "CSeq") +
                                    "\r\n" + "WWW-Authenticate: Digest realm=\"floor\", nonce=\"4f6c6f6f72\", "
                                             "algorithm=MD5\r\nContent-Length: 0\r\n\r\n";
            udp_floor_send_to(f, challenge, from);
            return;
        }
        auto call = f.call_of.find(call_id);
        if (call == f.call_of.end()) {
            if ((int)f.call_of.size() == udp_floor::ports / 2)
                return;
            call = f.call_of.emplace(call_id, (int)f.call_of.size()).first;
        }
        if (!udp_floor_rewrite_sdp(head, body, f.port_of[2 * call->second + 1], f.dest[2 * call->second]))
            return;
    } else if (head.compare(0, 4, "ACK ") == 0 && sip_header_of(head, "CSeq") == "1 ACK") {
        return;  // the challenge's ACK ends here
    }
    udp_floor_send_to(f, head + "\r\n\r\n" + body, f.callee);
}

inline int udp_floor_bound_socket(int port, int& bound_port)
{
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_port = htons((uint16_t)port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    if (fd < 0 || bind(fd, (sockaddr*)&a, sizeof a) != 0 || getsockname(fd, (sockaddr*)&a, &length) != 0)
        return -1;
    bound_port = ntohs(a.sin_port);
    return fd;
}

inline int64_t udp_floor_now_us()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (int64_t)t.tv_sec * 1000000 + t.tv_nsec / 1000;
}

// A datagram taken on port j goes out from its pair's socket.
inline int udp_floor_taken(udp_floor& f, int j)
{
    f.counters->rx.fetch_add(1, std::memory_order_relaxed);
    if (!f.receiving[j]) {
        f.receiving[j] = true;
        f.counters->ports_receiving.fetch_add(1, std::memory_order_relaxed);
    }
    return f.dest[j ^ 1].sin_port != 0 ? j ^ 1 : -1;
}

inline void udp_floor_run_ring(udp_floor& f)
{
    udp_ring ring;
    if (!ring.open(1024) || !ring.open_receives(1024, 2048)) {
        f.counters->failed = errno ? errno : -1;
        return;
    }
    for (int fd : f.fds)
        ring.arm_receive(fd);
    ring.arm_receive(f.sip_fd);
    f.counters->ready = 1;
    int64_t last_ready = 0;
    for (;;) {
        if (last_ready != 0) {
            int64_t left = f.gather_us - (udp_floor_now_us() - last_ready);
            if (left > 0)
                ring.wait(left, 4096);
        }
        if (ring.datagrams_waiting() == 0)
            ring.wait(200000, 1);
        last_ready = ring.datagrams_waiting() > 0 ? udp_floor_now_us() : 0;
        udp_ring_datagram d;
        while (ring.next_datagram(d)) {
            if (d.fd == f.sip_fd) {
                udp_floor_sip(f, d.data, d.length, *(const sockaddr_in*)d.sender);
                continue;
            }
            int out = udp_floor_taken(f, f.index_of[(size_t)d.fd]);
            if (out >= 0)
                ring.send(f.fds[out], *(const sockaddr_storage*)&f.dest[out], sizeof(sockaddr_in), d.data, d.length);
        }
        f.counters->tx.store(ring.sent, std::memory_order_relaxed);
        f.counters->system_calls.store(ring.enter_calls, std::memory_order_relaxed);
        f.counters->passes.fetch_add(1, std::memory_order_relaxed);
    }
}

inline void udp_floor_run_mmsg(udp_floor& f)
{
    const int batch = 8;
    int epoll_fd = epoll_create1(EPOLL_CLOEXEC);
    if (epoll_fd < 0) {
        f.counters->failed = errno;
        return;
    }
    for (int j = 0; j <= udp_floor::ports; j++) {
        epoll_event e = {};
        e.events = EPOLLIN;
        e.data.u32 = (uint32_t)j;  // ports: the pair index; ports itself: SIP
        epoll_ctl(epoll_fd, EPOLL_CTL_ADD, j < udp_floor::ports ? f.fds[j] : f.sip_fd, &e);
    }
    f.counters->ready = 1;
    static char bytes[batch][2048];
    mmsghdr messages[batch];
    iovec vectors[batch];
    sockaddr_in senders[batch];
    epoll_event events[udp_floor::ports + 1];
    uint64_t calls = 0, sent = 0;
    for (;;) {
        int n = epoll_wait(epoll_fd, events, udp_floor::ports + 1, 200);
        calls++;
        int64_t woke = udp_floor_now_us();
        for (int e = 0; e < n; e++) {
            int j = (int)events[e].data.u32;
            int fd = j < udp_floor::ports ? f.fds[j] : f.sip_fd;
            for (int k = 0; k < batch; k++) {
                vectors[k] = {bytes[k], sizeof bytes[k]};
                messages[k].msg_hdr = msghdr{};
                messages[k].msg_hdr.msg_name = &senders[k];
                messages[k].msg_hdr.msg_namelen = sizeof senders[k];
                messages[k].msg_hdr.msg_iov = &vectors[k];
                messages[k].msg_hdr.msg_iovlen = 1;
            }
            int got = recvmmsg(fd, messages, batch, MSG_DONTWAIT, nullptr);
            calls++;
            if (got <= 0)
                continue;
            if (j == udp_floor::ports) {
                for (int k = 0; k < got; k++)
                    udp_floor_sip(f, bytes[k], (int)messages[k].msg_len, senders[k]);
                continue;
            }
            int out = -1;
            for (int k = 0; k < got; k++) {
                out = udp_floor_taken(f, j);
                vectors[k].iov_len = messages[k].msg_len;
                messages[k].msg_hdr.msg_name = &f.dest[j ^ 1];
                messages[k].msg_hdr.msg_namelen = sizeof(sockaddr_in);
            }
            if (out < 0)
                continue;
            int r = sendmmsg(f.fds[out], messages, (unsigned)got, MSG_DONTWAIT);
            calls++;
            if (r > 0)
                sent += (uint64_t)r;
        }
        f.counters->tx.store(sent, std::memory_order_relaxed);
        f.counters->passes.fetch_add(1, std::memory_order_relaxed);
        if (n > 0) {
            int64_t left = f.gather_us - (udp_floor_now_us() - woke);
            if (left > 0) {
                timespec t = {0, (long)left * 1000};
                nanosleep(&t, nullptr);
                calls++;
            }
        }
        f.counters->system_calls.store(calls, std::memory_order_relaxed);
    }
}

// The floor process: binds the SIP port and 512 media ports, then relays
// until it is killed.
inline void udp_floor_main(udp_floor_mode mode, int64_t gather_us, int sip_port, int callee_sip_port,
                           udp_floor_counters* counters)
{
    static udp_floor f;  // 512 addresses and more: not on the stack
    f.counters = counters;
    f.gather_us = gather_us;
    int bound = 0;
    f.sip_fd = udp_floor_bound_socket(sip_port, bound);
    f.callee.sin_family = AF_INET;
    f.callee.sin_port = htons((uint16_t)callee_sip_port);
    f.callee.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (int j = 0; j < udp_floor::ports; j++) {
        f.fds[j] = udp_floor_bound_socket(0, f.port_of[j]);
        if (f.fds[j] < 0 || f.sip_fd < 0) {
            counters->failed = errno;
            return;
        }
        if ((size_t)f.fds[j] >= f.index_of.size())
            f.index_of.resize((size_t)f.fds[j] + 1, -1);
        f.index_of[(size_t)f.fds[j]] = j;
    }
    if (mode == udp_floor_ring)
        udp_floor_run_ring(f);
    else
        udp_floor_run_mmsg(f);
}
