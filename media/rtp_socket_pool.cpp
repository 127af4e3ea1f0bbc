// media/rtp_socket_pool.cpp -- the pool of ready RTP socket sets and the
// released sets resting before their reuse (see the header).
#include "media/rtp_socket_pool.h"

#include <poll.h>
#include <sys/socket.h>

#include <deque>
#include <utility>
#include <vector>

#include "media/call_port.h"
#include "net/ip_families.h"
#include "net/udp_ring.h"
#include "runtime/random.h"
#include "runtime/timeout.h"
#include "settings/settings.h"

// The far end stops sending once it has the BYE (its own or ours): what is
// in flight arrives within a round trip, and a BYE lost once goes again
// after 500 ms. Two seconds cover both with room.
int rtp_socket_rest_ms = 2000;

namespace {

// Resting sets beyond this are closed: each holds up to four descriptors
// and a pair of the range.
const int most_resting = 1024;
// Rested sets the pool keeps beyond this are closed.
const int most_pooled = 64;

struct resting_set {
    rtp_socket_set set;
    rtimestamp since;
};

std::vector<rtp_socket_set> pool;
std::deque<resting_set> resting;            // oldest first
std::vector<rtp_socket_set> closing;        // for the job
timeout refill_timer;
bool reusing = false;                       // released sets rest and return

UDP* sockets_of(rtp_socket_set& set, int i)
{
    UDP* all[] = {&set.rtp4, &set.rtcp4, &set.rtp6, &set.rtcp6};
    return all[i];
}

// The set still fits today's settings: its number in the range (which a
// reset may have changed) and a socket for each family the host has.
bool fits(rtp_socket_set& set)
{
    if (set.port < rtp_port_begin || set.port >= rtp_port_end)
        return false;
    return set.rtp4.is_open() == system_ipv4 && set.rtcp4.is_open() == system_ipv4 &&
           set.rtp6.is_open() == system_ipv6 && set.rtcp6.is_open() == system_ipv6;
}

// Whatever reached the sockets while they waited belongs to no call. One
// poll tells which hold anything, so a quiet set costs one system call.
void drop_waiting_datagrams(rtp_socket_set& set)
{
    pollfd fds[4];
    int n = 0;
    for (int i = 0; i < 4; i++)
        if (sockets_of(set, i)->is_open())
            fds[n++] = pollfd{sockets_of(set, i)->fd(), POLLIN, 0};
    if (n == 0 || poll(fds, (nfds_t)n, 0) <= 0)
        return;
    char scrap[1];
    for (int i = 0; i < n; i++)
        if (fds[i].revents & POLLIN)
            while (recv(fds[i].fd, scrap, sizeof(scrap), MSG_DONTWAIT | MSG_TRUNC) >= 0) {
            }
}

// The RTP loop's ring still has a receive standing on one of the sockets:
// datagrams it takes would be read as the old owner's, or the new one's.
bool still_read(rtp_socket_set& set)
{
    for (int i = 0; i < 4; i++)
        if (udp_receive_standing(*sockets_of(set, i)))
            return true;
    return false;
}

void refill_job()
{
    rtp_socket_pool_fill();
}

void arm_refill()
{
    if (!timer_is_armed(refill_timer))
        refill_timer.set(&sip_thread_queue, rtimestamp(), callback(&refill_job));
}

// A set the pool will not reuse: closed now, or by the job while sets are
// reused (the closes then stay off the thread that released the port).
void discard(rtp_socket_set& set)
{
    if (!reusing) {
        close_rtp_socket_set(set);
        return;
    }
    closing.push_back(set);
    arm_refill();
}

// Rested sets join the pool, or are closed when it is full.
void let_rested_join()
{
    if (resting.empty())
        return;
    rtimestamp now = rtimestamp::now();
    int64_t rest_ns = rtimestamp::from_ms(rtp_socket_rest_ms).ns;
    while (!resting.empty() && now.ns - resting.front().since.ns >= rest_ns && !still_read(resting.front().set)) {
        if ((int)pool.size() < most_pooled)
            pool.push_back(resting.front().set);
        else
            discard(resting.front().set);
        resting.pop_front();
    }
}

// Nothing of the old call goes with the sockets: no destination, and no
// standing receive of the RTP loop (taken off at its next pass). They stay
// in the ring's table of registered files and the loop's epoll set, so the
// next port that takes them costs neither a registration.
void forget_old_call(rtp_socket_set& set)
{
    for (int i = 0; i < 4; i++) {
        UDP* u = sockets_of(set, i);
        if (!u->is_open())
            continue;
        udp_ring_stop_receiving(u->fd());
        u->set(ip_adr());
    }
}

// Moves a pair into the set's handles of its family (by its bind address).
void put_pair(rtp_socket_set& set, UDP& rtp, UDP& rtcp)
{
    if (!rtp.is_open() && !rtcp.is_open())
        return;
    UDP& any = rtp.is_open() ? rtp : rtcp;
    bool v6 = any.state->local_address.length() == 16;
    UDP& to_rtp = v6 ? set.rtp6 : set.rtp4;
    UDP& to_rtcp = v6 ? set.rtcp6 : set.rtcp4;
    // A second pair of one family cannot come from one draw: it is closed.
    if (to_rtp.is_open() || to_rtcp.is_open()) {
        rtp.close();
        rtcp.close();
    } else {
        to_rtp = rtp;
        to_rtcp = rtcp;
    }
    rtp = UDP();
    rtcp = UDP();
}

} // namespace

bool rtp_socket_pool_take(rtp_socket_set& out)
{
    let_rested_join();
    bool taken = false;
    while (!pool.empty() && !taken) {
        size_t at = (size_t)random_int() % pool.size();
        std::swap(pool[at], pool.back());
        rtp_socket_set& drawn = pool.back();
        if (fits(drawn)) {
            out = drawn;
            taken = true;
        } else {
            discard(drawn);
        }
        pool.pop_back();
    }
    if ((int)pool.size() <= rtp_socket_pool_size / 2 || !closing.empty())
        arm_refill();
    if (!taken)
        return false;
    drop_waiting_datagrams(out);
    return true;
}

bool rtp_socket_pool_take_resting(rtp_socket_set& out)
{
    for (auto r = resting.begin(); r != resting.end(); ++r) {
        if (!fits(r->set) || still_read(r->set))
            continue;
        out = r->set;
        resting.erase(r);
        drop_waiting_datagrams(out);
        return true;
    }
    return false;
}

void rtp_socket_pool_fill()
{
    for (rtp_socket_set& set : closing)
        close_rtp_socket_set(set);
    closing.clear();
    let_rested_join();
    str tos = get_setting(setting_tos_rtp);
    while ((int)pool.size() < rtp_socket_pool_size) {
        rtp_socket_set set;
        if (!open_rtp_socket_set(set))
            return;
        for (int i = 0; i < 4; i++)
            if (sockets_of(set, i)->is_open())
                sockets_of(set, i)->set_tos(tos);
        set.tos = tos;
        pool.push_back(set);
    }
}

void rtp_socket_pool_clear()
{
    refill_timer.cancel();
    for (rtp_socket_set& set : pool)
        close_rtp_socket_set(set);
    for (resting_set& r : resting)
        close_rtp_socket_set(r.set);
    for (rtp_socket_set& set : closing)
        close_rtp_socket_set(set);
    pool.clear();
    resting.clear();
    closing.clear();
}

void rtp_socket_pool_reuse_sets(bool on)
{
    reusing = on;
}

int rtp_socket_pool_count()
{
    return (int)pool.size();
}

int rtp_socket_resting_count()
{
    return (int)resting.size();
}

void rtp_socket_set_aside_pair(call_port& port, bool ipv6)
{
    UDP& rtp = ipv6 ? port.rtp6 : port.rtp4;
    UDP& rtcp = ipv6 ? port.rtcp6 : port.rtcp4;
    (ipv6 ? port.ipv6 : port.ipv4) = false;
    if (!reusing || port.spare_rtp.is_open() || port.spare_rtcp.is_open() || !rtp.is_open() || !rtcp.is_open()) {
        rtp.close();
        rtcp.close();
        return;
    }
    for (UDP* u : {&rtp, &rtcp})
        udp_ring_stop_receiving(u->fd());
    port.spare_rtp = rtp;
    port.spare_rtcp = rtcp;
    rtp = UDP();
    rtcp = UDP();
}

void rtp_socket_give_back(call_port& port)
{
    port.ipv4 = port.ipv6 = false;
    rtp_socket_set set;
    put_pair(set, port.rtp4, port.rtcp4);
    put_pair(set, port.rtp6, port.rtcp6);
    put_pair(set, port.spare_rtp, port.spare_rtcp);
    bool any = false;
    for (int i = 0; i < 4; i++)
        any = any || sockets_of(set, i)->is_open();
    if (!any)
        return;
    UDP& rtp = set.rtp4.is_open() ? set.rtp4 : set.rtp6;
    set.port = rtp.get_port();
    set.tos = port.tos;
    if (!reusing || (int)resting.size() >= most_resting || !fits(set)) {
        discard(set);
        return;
    }
    forget_old_call(set);
    resting.push_back(resting_set{set, rtimestamp::now()});
}
