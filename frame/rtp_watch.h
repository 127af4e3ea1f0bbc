// frame/rtp_watch.h -- the media sockets the RTP loop waits on, in one epoll
// set kept across its passes: with 512 ports that is some 2000 sockets, and
// handing the kernel the whole list on every pass cost more than the media.
// A socket joins when its owner announces it (media/rtp_socket_changes.h),
// or when the walk over all owners that the loop asks for now and then finds
// it missing. It leaves by itself when it is closed (the kernel drops a
// closed descriptor from the set), or when it turns up ready but no longer
// belongs to the owner it joined for. A socket of the pool stays through its
// rest, and its next owner takes it up without asking the kernel.
// RTP and pass-through sockets are edge-triggered: the kernel reports them
// once per arrival instead of polling them again after every wait, so the
// loop reads each until it is empty; one it left with datagrams waiting is
// carried into the next wait's results (carry).
// With a ring that takes receives (use_ring), RTP and pass-through sockets do
// not join the epoll set: each gets a standing receive on the ring instead
// (net/udp_ring.h), and the epoll set, left with the RTCP, T.38, music-on-
// hold and paging sockets, wakes the ring's wait through a poll on it. A
// port that wants each packet's kernel receive time stays in the epoll set.
// Owns:    the epoll descriptor, the owner of each descriptor number in the
//          set, the events of the last wait.
// Lock:    srv_run_mutex for everything but wait_us, which runs without it.
// Runs on: the RTP thread (run_rtp_loop).
#pragma once

#include <sys/epoll.h>

#include <cstdint>
#include <vector>

#include "net/udp.h"

class udp_ring;

enum rtp_watch_kind : uint8_t {
    rtp_watch_none,
    rtp_watch_rtp4,
    rtp_watch_rtcp4,
    rtp_watch_rtp6,
    rtp_watch_rtcp6,
    rtp_watch_t38_4,
    rtp_watch_t38_6,
    rtp_watch_passthrough,
    rtp_watch_moh4,
    rtp_watch_moh6,
    rtp_watch_multicast4,
    rtp_watch_multicast6,
};

struct rtp_watch_owner {
    rtp_watch_kind kind = rtp_watch_none;
    int index = -1;     // call port slot, or position in moh_rtps / the paging list
    int key = 0;        // media line of a pass-through relay
};

class rtp_watch_set {
public:
    rtp_watch_set() = default;
    rtp_watch_set(const rtp_watch_set&) = delete;
    rtp_watch_set& operator=(const rtp_watch_set&) = delete;
    ~rtp_watch_set();

    // False (errno kept) when the kernel gives no epoll set.
    bool open();
    // From now on RTP and pass-through sockets are armed on the ring (one
    // whose receives are open), before open.
    void use_ring(udp_ring* receive_ring) { ring = receive_ring; }
    udp_ring* receive_ring() const { return ring; }
    bool is_open() const { return epoll_fd >= 0; }
    // Leaves every socket; the next open and walk add them again.
    void close();
    // Adds the sockets announced since the last call; with walk_all, also
    // every socket of the ports in call_port_map, music on hold and paging,
    // logging those that were open but not announced. Returns how many
    // sockets joined.
    int update(bool walk_all);
    // No socket can be in the set: no call port in the map and no music-on-
    // hold or paging socket open (the loop then sleeps on its semaphore).
    bool nothing_to_watch() const;

    // Waits up to us microseconds (not at all while descriptors are carried):
    // the number of ready descriptors, carried ones included, 0 when the time
    // ran out, -1 on an error (errno kept).
    int wait_us(int64_t us);
    // With a ring: waits up to us microseconds for datagrams on the ring or
    // a ready socket of the epoll set, after sleeping gather_us at least
    // (datagrams then arriving do not wake the thread; when that sleep took
    // datagrams, the wait ends with it). Returns the ready
    // descriptors of the epoll set (as wait_us); the datagrams wait on the
    // ring.
    int wait_ring_us(int64_t us, int64_t gather_us);
    // The i-th ready descriptor of the last wait still has datagrams waiting:
    // it is ready again on the next wait.
    void carry(int i);
    bool has_carried() const { return !carried.empty(); }
    // The i-th ready descriptor of the last wait and its owner.
    int ready_fd(int i) const { return events[(size_t)i].data.fd; }
    rtp_watch_owner ready_owner(int i) const;
    // The socket behind the i-th ready descriptor when its owner still holds
    // it and reads it now (an RTP pair only while its family flag is set);
    // otherwise null, and the descriptor leaves the set.
    UDP* ready_socket(int i);
    // The same for a descriptor a ring datagram came on, with its owner.
    UDP* socket_of(int fd, rtp_watch_owner& owner);
    // Since the set was made: sockets it asked the kernel to add to the epoll
    // set (a walk asks again only for a socket closed since it joined, and a
    // pooled socket taken by a new owner is not asked for), and sockets in
    // the set whose trigger it changed for a new owner that reads them the
    // other way.
    uint64_t epoll_adds = 0;
    uint64_t epoll_mods = 0;
    // The owner recorded for a descriptor, unchecked (for prefetching).
    rtp_watch_owner owner_at(int fd) const
    {
        return fd >= 0 && (size_t)fd < owners.size() ? owners[(size_t)fd] : rtp_watch_owner();
    }

private:
    int epoll_fd = -1;
    std::vector<rtp_watch_owner> owners;    // by descriptor number
    // By descriptor number: 1 + the descriptor's close count (udp_close_count)
    // when its owner's socket joined the epoll set; 0 when not known there.
    std::vector<uint32_t> joined;
    // By descriptor number: the socket joined edge-triggered (while joined
    // holds).
    std::vector<uint8_t> joined_edge;
    std::vector<epoll_event> events;
    std::vector<int> marked;                // scratch for the announced slots
    std::vector<epoll_event> carried;       // ready again on the next wait
    bool walked = false;                    // the first walk over all owners is done
    bool reporting = false;                 // a socket joining now was not announced
    udp_ring* ring = nullptr;               // takes the receives of RTP and pass-through sockets

    // True when the socket was not in the set before.
    bool add(const UDP& socket, const rtp_watch_owner& owner);
    int add_port(int slot);
    int add_shared();
    void forget(int fd);
    void leave_epoll(int fd);
    // Puts fd in the epoll set, edge-triggered or not; a socket in the set
    // already (in_set) is changed only when its trigger differs. True when
    // added anew.
    bool join_epoll(int fd, bool edge, uint32_t closes, bool in_set);
    // Records that fd joined with that close count and trigger.
    void note_joined(int fd, uint32_t closes, bool edge);
};
