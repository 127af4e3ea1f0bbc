// net/dns_sockets.cpp -- the DNS client's socket pool.
#include "net/dns_sockets.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#include "net/dns_resolver.h"
#include "runtime/log.h"
#include "runtime/random.h"

dns_socket dns_sockets[dns_socket_count];
int dns_server_port = 53;

namespace {

// Ports are drawn from the range Linux itself hands out to client sockets
// (net.ipv4.ip_local_port_range by default), where no configured service of
// ours or of the host is expected to listen.
constexpr int first_random_port = 32768;
constexpr int last_random_port = 60999;
// Random ports tried before the kernel is left to choose one (it also picks
// at random), so a busy range never leaves the family without a socket.
constexpr int bind_tries = 8;

// The families whose pools are open; dns_mutex held for reading after start.
bool family_open[2] = {false, false};

int wake_fd = -1;
bool wake_tried = false;

// A socket no query waited on joins the SIP loop's wait from its next pass.
void wake_loop()
{
    if (wake_fd < 0)
        return;
    uint64_t one = 1;
    if (write(wake_fd, &one, sizeof one) < 0) {
        // Full (never in practice) or failing: a post already waiting wakes it.
    }
}

bool is_v6_index(int index)
{
    return index >= dns_sockets_per_family;
}

str wildcard(bool v6)
{
    return str((char)0, v6 ? 16 : 4);
}

// Binds the socket to a new random port of its family; dns_mutex held.
void bind_at_random_port(int index)
{
    dns_socket& s = dns_sockets[index];
    bool v6 = is_v6_index(index);
    s.used = false;
    s.queries = 0;
    for (int i = 0; i < bind_tries; i++) {
        int port = first_random_port + random_int() % (last_random_port - first_random_port + 1);
        if (s.udp.open(port, wildcard(v6), false))
            return;
    }
    if (!s.udp.open(0, wildcard(v6), true))
        s.used = true;   // the next refresh tries again
}

} // namespace

void dns_server_port_from_environment()
{
    const char* text = getenv("PBX_DNS_PORT");
    if (text == nullptr)
        return;
    int port = str(text).to_int();
    if (port >= 1 && port <= 65535)
        dns_server_port = port;
}

void dns_sockets_open(bool ipv4, bool ipv6)
{
    dns_mutex.lock();
    if (!wake_tried) {
        wake_tried = true;
        wake_fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    }
    family_open[0] = ipv4;
    family_open[1] = ipv6;
    for (int i = 0; i < dns_socket_count; i++)
        if (family_open[is_v6_index(i)])
            bind_at_random_port(i);
    dns_mutex.unlock();
}

void dns_sockets_close()
{
    dns_mutex.lock();
    family_open[0] = family_open[1] = false;
    for (dns_socket& s : dns_sockets) {
        s.udp.close();
        s.used = false;
        s.queries = 0;
    }
    dns_mutex.unlock();
}

int dns_socket_take(bool v6)
{
    int first = v6 ? dns_sockets_per_family : 0;
    int fresh[dns_sockets_per_family], open[dns_sockets_per_family];
    int fresh_count = 0, open_count = 0;
    for (int i = first; i < first + dns_sockets_per_family; i++) {
        if (!dns_sockets[i].udp.is_open())
            continue;
        open[open_count++] = i;
        if (!dns_sockets[i].used)
            fresh[fresh_count++] = i;
    }
    if (open_count == 0)
        return -1;
    int index = fresh_count > 0 ? fresh[random_int() % fresh_count] : open[random_int() % open_count];
    dns_sockets[index].used = true;
    if (dns_sockets[index].queries++ == 0)
        wake_loop();
    return index;
}

void dns_socket_release(int index)
{
    if (index >= 0 && index < dns_socket_count && dns_sockets[index].queries > 0)
        dns_sockets[index].queries--;
}

void send_dns_packet(int index, const str& server, const str& packet)
{
    if (index < 0 || index >= dns_socket_count)
        return;
    UDP& socket = dns_sockets[index].udp;
    socket.set(ip_adr(server, dns_server_port));
    socket.send(packet);
}

void dns_sockets_refresh(int (&out_fds)[dns_socket_count])
{
    dns_mutex.lock();
    for (int i = 0; i < dns_socket_count; i++) {
        dns_socket& s = dns_sockets[i];
        if (family_open[is_v6_index(i)] && s.used && s.queries == 0)
            bind_at_random_port(i);
        out_fds[i] = s.queries > 0 || wake_fd < 0 ? s.udp.fd() : -1;
    }
    dns_mutex.unlock();
}

int dns_wake_fd()
{
    return wake_fd;
}

void dns_wake_clear()
{
    uint64_t count = 0;
    if (wake_fd >= 0 && read(wake_fd, &count, sizeof count) < 0) {
        // Nothing posted since the last clear.
    }
}

void dns_socket_read(int index)
{
    if (index < 0 || index >= dns_socket_count)
        return;
    str datagram;
    ip_adr sender;
    dns_mutex.lock();
    dns_sockets[index].udp.receive(datagram, sender);
    dns_mutex.unlock();
    if (!datagram.empty())
        dns_services.on_packet(datagram, sender, index);
}
