// media/rtp_ports.cpp -- the RTP port range, the bind addresses of media
// sockets and the opening of a port's RTP and RTCP pairs (from the pool when
// it has a set ready, a fresh or a rested one).
#include "media/call_port.h"
#include "media/rtp_socket_pool.h"
#include "media/rtp_socket_changes.h"
#include "net/ip_families.h"
#include "runtime/log.h"
#include "runtime/random.h"
#include "settings/settings.h"

int rtp_port_begin = 0, rtp_port_end = 0, last_rtp_port = 0;
static bool rtp_bindings_read = false;
static str rtp_binding4, rtp_binding6;

static const int rtp_default_begin = 49152;
static const int rtp_default_end = 57344;
static const int rtp_socket_tries = 10;

int next_rtp_port()
{
    if (rtp_port_begin == 0)
        rtp_port_begin = get_setting(setting_port_begin).to_int();
    if (rtp_port_end == 0)
        rtp_port_end = get_setting(setting_port_end).to_int();
    if (rtp_port_begin == 0)
        rtp_port_begin = rtp_default_begin;
    if (rtp_port_end == 0)
        rtp_port_end = rtp_default_end;
    if (rtp_port_begin >= rtp_port_end) {
        rtp_port_begin = rtp_default_begin;
        rtp_port_end = rtp_default_end;
    }
    last_rtp_port = (random_int() % (rtp_port_end - rtp_port_begin) + rtp_port_begin) & ~1;
    return last_rtp_port;
}

// An address setting as raw bytes of the wanted length, else the wildcard.
static str read_binding(int setting, int length)
{
    str text = get_setting(setting);
    str raw = text.empty() ? str() : string_to_ip(text);
    return raw.length() == length ? raw : str('\0', length);
}

static bool open_pair(UDP& rtp, UDP& rtcp, int p, const str& binding)
{
    return rtp.open(p, binding, false) && rtcp.open(p + 1, binding, false);
}

const str& rtp_bind_address(bool ipv6)
{
    if (!rtp_bindings_read) {
        rtp_binding4 = read_binding(setting_port_bind4, 4);
        rtp_binding6 = read_binding(setting_port_bind6, 16);
        rtp_bindings_read = true;
    }
    return ipv6 ? rtp_binding6 : rtp_binding4;
}

void close_rtp_socket_set(rtp_socket_set& set)
{
    set.rtp4.close();
    set.rtcp4.close();
    set.rtp6.close();
    set.rtcp6.close();
    set.port = 0;
}

bool open_rtp_socket_set(rtp_socket_set& set)
{
    const str& binding4 = rtp_bind_address(false);
    const str& binding6 = rtp_bind_address(true);
    for (int tries = 0; tries < rtp_socket_tries; tries++) {
        int p = next_rtp_port();
        close_rtp_socket_set(set);
        if (system_ipv4 && !open_pair(set.rtp4, set.rtcp4, p, binding4))
            continue;
        if (!system_ipv6 || open_pair(set.rtp6, set.rtcp6, p, binding6)) {
            set.port = p;
            return true;
        }
    }
    close_rtp_socket_set(set);
    return false;
}

// The port's sockets are closed first, so a copy of a handle that another
// thread still holds sees them closed rather than reused.
void call_port::open_rtp_sockets(call_port& port)
{
    port.ipv4 = port.ipv6 = false;
    for (UDP* u : {&port.rtp4, &port.rtcp4, &port.rtp6, &port.rtcp6, &port.spare_rtp, &port.spare_rtcp})
        u->close();
    rtp_socket_set set;
    if (!rtp_socket_pool_take(set) && !open_rtp_socket_set(set) && !rtp_socket_pool_take_resting(set)) {
        if (log_enabled(2, 1))
            log_message(2, 1, "Could not allocate new ports!", str::null);
        return;
    }
    port.rtp4 = set.rtp4;
    port.rtcp4 = set.rtcp4;
    port.rtp6 = set.rtp6;
    port.rtcp6 = set.rtcp6;
    port.ipv4 = port.rtp4.is_open();
    port.ipv6 = port.rtp6.is_open();
    // A pooled set was marked with the setting when it was opened.
    if (set.tos != port.tos || set.tos.empty())
        for (UDP* u : {&port.rtp4, &port.rtcp4, &port.rtp6, &port.rtcp6})
            if (u->is_open())
                u->set_tos(port.tos);
    rtp_sockets_opened(port);
}
