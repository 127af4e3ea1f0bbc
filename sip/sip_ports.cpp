// sip/sip_ports.cpp -- opening the SIP sockets from their settings and the
// local address and port on them.
#include "sip/sip_ports.h"

#include <sys/socket.h>

#include <list>

#include "net/listen_addresses.h"
#include "settings/process_state.h"
#include "settings/settings.h"
#include "net/host_network.h"
#include "runtime/files.h"
#include "runtime/log.h"
#include "sip/sip_connection.h"
#include "sip/sip_ports_wake.h"

std::map<str, UDP> sip_udp_ports;
std::map<str, sip_tcp_port> sip_tcp_ports;
unsigned sip_ports_generation = 0;

static int udp_counter = 0;
static int listener_counter = 0;
static str last_udp_setting;
static str last_tcp_setting;
static str last_tls_setting;

static const char* const startup_error_file = "pbx_startup_err.txt";

static void log_port_line(const str& text)
{
    if (log_enabled(0, 0))
        log_message(0, 0, text, str::null);
}

// The FATAL line, and the end of the process while ports are checked.
static void port_failed(const str& fatal)
{
    log_port_line(fatal);
    if (check_ports) {
        write_file(fatal, startup_error_file);
        exit_process(1);
    }
}

str udp_bound_address(const UDP& socket)
{
    return socket.state->local_address;
}

static void open_udp_list(const str& listen_list)
{
    std::list<str> bind_addresses;
    expand_listen_addresses(listen_list, bind_addresses);
    str tos = get_setting(setting_tos_sip);
    bool multicast = get_setting(setting_sip_mcast_net) != "false";
    for (const str& bind_address : bind_addresses) {
        str address;
        int port = bind_address_port(bind_address, address, 5060, "SIP: UDP port number %d is invalid, taking %d instead");
        str name = str::format("udp:%d", ++udp_counter);
        UDP& socket = sip_udp_ports[name];
        if (!socket.open(port, address, true)) {
            port_failed(str::format("FATAL: Could not open UDP port %s:%d for SIP", ip_to_string(address, true), port));
        } else {
            socket.set_tos(tos);
            if (address.length() != 16 && multicast)
                socket.join_multicast(str((u8)224, (u8)0, (u8)1, (u8)75));
        }
        if (!is_valid_fd(socket.fd()))
            sip_udp_ports.erase(name);
    }
}

void open_sip_stream_ports(const str& listen_list, bool tls)
{
    std::list<str> bind_addresses;
    expand_listen_addresses(listen_list, bind_addresses);
    for (const str& bind_address : bind_addresses) {
        str address;
        int port = bind_address_port(bind_address, address, tls ? 5061 : 5060, "SIP: Port number %d is invalid, taking %d instead");
        str name = str::format("%d", ++listener_counter);
        sip_tcp_port& entry = sip_tcp_ports[name];
        entry.tls = tls;
        if (!TCP::listen(entry.socket, port, address))
            port_failed(str::format("FATAL: Could not open TCP port %d for SIP", port));
        if (!is_valid_fd(TCP::fd(entry.socket)))
            sip_tcp_ports.erase(name);
        else
            entry.socket.set_backlog(128);  // a burst of phones waits for the accept passes, not for SYN retries
    }
}

// shutdown ends the listening at once and stops the reading: a copy of a UDP
// socket kept elsewhere holds it open after the maps let it go.
static void shut_down_sip_sockets()
{
    for (auto& [name, socket] : sip_udp_ports)
        if (is_valid_fd(socket.fd()))
            shutdown(socket.fd(), SHUT_RDWR);
    for (auto& [name, port] : sip_tcp_ports)
        if (is_valid_fd(TCP::fd(port.socket)))
            shutdown(TCP::fd(port.socket), SHUT_RDWR);
}

void open_sip_udp_ports()
{
    str udp = get_setting(setting_ip_sip_udp_port);
    str tcp = get_setting(setting_ip_sip_tcp_port);
    str tls = get_setting(setting_ip_sip_tls_port);
    if (udp == last_udp_setting && tcp == last_tcp_setting && tls == last_tls_setting)
        return;
    last_udp_setting = udp;
    last_tcp_setting = tcp;
    last_tls_setting = tls;
    shut_down_sip_sockets();
    sip_ports_generation++;
    // The SIP loop's wait holds the old sockets open and would not see new
    // ones under their numbers: it ends before they close, so a port that
    // stays is free again for its new socket.
    sip_loop_leave_wait();
    sip_udp_ports.clear();
    sip_tcp_ports.clear();
    open_udp_list(udp);
    open_sip_stream_ports(tcp, false);
    open_sip_stream_ports(tls, true);
}

void forget_sip_port_settings()
{
    last_udp_setting = str();
    last_tcp_setting = str();
    last_tls_setting = str();
}

void restart_sip_port_numbering()
{
    udp_counter = 0;
    listener_counter = 0;
}

// The first socket of the destination's family in name order; null when none.
static UDP* first_udp_of_family(const str& destination, str* out_name)
{
    bool v6 = destination.length() == 16;
    for (auto& entry : sip_udp_ports) {
        if ((udp_bound_address(entry.second).length() == 16) == v6) {
            if (out_name)
                *out_name = entry.first;
            return &entry.second;
        }
    }
    return nullptr;
}

str select_sip_udp_port(const str& destination)
{
    str name;
    return first_udp_of_family(destination, &name) ? name : str::null;
}

ip_adr get_local_sip_address(const str& name, sip_transport transport, const str& destination)
{
    ip_adr out;
    if (!name.empty()) {
        if (!transport.is_udp()) {
            ip_adr local;
            if (sip_connection_local_address(name, local)) {
                out = local;
                out.adr = select_local_address(destination, local.adr);
            }
        } else {
            auto found = sip_udp_ports.find(name);
            if (found != sip_udp_ports.end()) {
                out.adr = select_local_address(destination, udp_bound_address(found->second));
                out.port = found->second.get_port();
            }
        }
    }
    if (out.port == 0) {
        if (!transport.is_udp()) {
            for (auto& entry : sip_tcp_ports)
                if (entry.second.tls == transport.is_tls())
                    out.port = entry.second.socket.get_port();
        } else if (UDP* socket = first_udp_of_family(destination, nullptr)) {
            out.port = socket->get_port();
        }
    }
    if (out.adr.empty() || ip_is_all_zero(out.adr))
        out.adr = get_local_ip_for(destination);
    return out;
}
