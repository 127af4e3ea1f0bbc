// media/rtp_socket_pool.cpp -- the pool of ready RTP socket sets (see the header).
#include "media/rtp_socket_pool.h"

#include <poll.h>
#include <sys/socket.h>

#include <vector>

#include "media/call_port.h"
#include "net/ip_families.h"
#include "runtime/timeout.h"
#include "settings/settings.h"

static std::vector<rtp_socket_set> pool;
static timeout refill_timer;

// The set still fits today's settings: its number in the range (which a
// reset may have changed) and a socket for each family the host has.
static bool fits(rtp_socket_set& set)
{
    if (set.port < rtp_port_begin || set.port >= rtp_port_end)
        return false;
    return set.rtp4.is_open() == system_ipv4 && set.rtp6.is_open() == system_ipv6;
}

// Whatever reached the sockets while they waited belongs to no call. One
// poll tells which hold anything, so a quiet set costs one system call.
static void drop_waiting_datagrams(rtp_socket_set& set)
{
    UDP* sockets[] = {&set.rtp4, &set.rtcp4, &set.rtp6, &set.rtcp6};
    pollfd fds[4];
    int n = 0;
    for (UDP* u : sockets)
        if (u->is_open())
            fds[n++] = pollfd{u->fd(), POLLIN, 0};
    if (n == 0 || poll(fds, (nfds_t)n, 0) <= 0)
        return;
    char scrap[1];
    for (int i = 0; i < n; i++)
        if (fds[i].revents & POLLIN)
            while (recv(fds[i].fd, scrap, sizeof(scrap), MSG_DONTWAIT | MSG_TRUNC) >= 0) {
            }
}

static void refill_job()
{
    rtp_socket_pool_fill();
}

bool rtp_socket_pool_take(rtp_socket_set& out)
{
    bool taken = false;
    while (!pool.empty() && !taken) {
        rtp_socket_set& last = pool.back();
        if (fits(last)) {
            out = last;
            taken = true;
        } else {
            close_rtp_socket_set(last);
        }
        pool.pop_back();
    }
    if ((int)pool.size() <= rtp_socket_pool_size / 2 && !timer_is_armed(refill_timer))
        refill_timer.set(&sip_thread_queue, rtimestamp(), callback(&refill_job));
    if (!taken)
        return false;
    drop_waiting_datagrams(out);
    return true;
}

void rtp_socket_pool_fill()
{
    str tos = get_setting(setting_tos_rtp);
    while ((int)pool.size() < rtp_socket_pool_size) {
        rtp_socket_set set;
        if (!open_rtp_socket_set(set))
            return;
        for (UDP* u : {&set.rtp4, &set.rtcp4, &set.rtp6, &set.rtcp6})
            if (u->is_open())
                u->set_tos(tos);
        set.tos = tos;
        pool.push_back(set);
    }
}

void rtp_socket_pool_clear()
{
    refill_timer.cancel();
    for (rtp_socket_set& set : pool)
        close_rtp_socket_set(set);
    pool.clear();
}

int rtp_socket_pool_count()
{
    return (int)pool.size();
}
