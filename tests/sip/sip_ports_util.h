// tests/sip/sip_ports_util.h -- free ports and opening the SIP sockets of this
// process on them; a TCP connection of this process to itself on loopback.
#pragma once

#include <poll.h>

#include <string>

#include "net/tcp.h"

#include "net/ip_families.h"
#include "settings/process_state.h"
#include "settings/settings.h"
#include "sip/sip_ports.h"

// free_tcp_udp_port and can_connect.
#include "tests/common/daemon_runner.h"

inline int free_sip_port()
{
    return free_tcp_udp_port();
}

// Opens the SIP sockets from these three listen lists (IPv4 only).
inline void open_sip_ports_on(const std::string& udp, const std::string& tcp, const std::string& tls)
{
    system_ipv4 = true;
    system_ipv6 = false;
    set_setting_raw(setting_ip_sip_udp_port, str(udp.c_str()));
    set_setting_raw(setting_ip_sip_tcp_port, str(tcp.c_str()));
    set_setting_raw(setting_ip_sip_tls_port, str(tls.c_str()));
    open_sip_udp_ports();
}

// A listener on 127.0.0.1 and the port, a client connected to it and the
// accepted side; false when the connection did not come within 5 s.
inline bool loopback_tcp_pair(int port, tcp_listener& listener, TCP& client, TCP& accepted)
{
    str v4 = str((u8)127, (u8)0, (u8)0, (u8)1);
    if (!TCP::listen(listener, port, v4))
        return false;
    client = TCP(ip_adr(v4, port));
    pollfd ready = {TCP::fd(listener), POLLIN, 0};
    if (poll(&ready, 1, 5000) != 1)
        return false;
    accepted.accept(listener);
    return accepted.descriptor() >= 0;
}
