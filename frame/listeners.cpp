// frame/listeners.cpp -- opening the service listeners from their settings.
#include <sys/socket.h>
#include <unistd.h>

#include <ctime>

#include "frame/main_loop.h"
#include "frame/process.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "net/listen_addresses.h"
#include "runtime/files.h"
#include "runtime/log.h"

static const char* const startup_error_file = "pbx_startup_err.txt";

static void log_line(const str& text)
{
    if (log_enabled(0, 0))
        log_message(0, 0, text, str::null);
}

void open_http_listeners(const str& ports, bool https, int mode)
{
    std::list<str> bind_addresses;
    expand_listen_addresses(ports, bind_addresses);
    for (const str& bind_address : bind_addresses) {
        str address;
        int port = bind_address_port(bind_address, address, https ? 443 : 80, "HTTP: Port number %d is invalid, taking %d instead");
        http_listeners.push_back(http_listener{tcp_listener(), https, mode});
        http_listener& added = http_listeners.back();
        if (!TCP::listen(added.listener, port, address)) {
            str fatal = str::format("FATAL: Could not open TCP port %d for HTTP/HTTPS", port);
            log_line(fatal);
            if (check_ports) {
                write_file(fatal, startup_error_file);
                exit_process(1);
            }
        }
        if (TCP::fd(added.listener) < 0)
            http_listeners.pop_back();
        else
            added.listener.set_backlog(128);    // a burst of clients waits for the next accept pass
    }
}

// Closes every web listener at once, even one that an open connection still
// references, so its port can be bound again. The main loop may be waiting in
// poll on the listener, which keeps the socket listening after close until
// the poll returns, and the port cannot be bound again meanwhile: shutdown
// first ends the listening itself (and wakes the poll).
static bool close_web_listeners()
{
    bool had_any = !http_listeners.empty();
    for (http_listener& l : http_listeners) {
        if (l.listener.record->fd >= 0) {
            shutdown(l.listener.record->fd, SHUT_RDWR);
            close(l.listener.record->fd);
        }
        l.listener.record->fd = -1;
    }
    http_listeners.clear();
    http_listeners_generation++;
    return had_any;
}

bool open_web_listeners()
{
    static str last_http, last_https, last_ldap;
    static bool opened = false;
    str http = get_setting(setting_ip_http_port);
    str https = get_setting(setting_ip_https_port);
    str ldap = get_setting(setting_ip_ldap_port);
    if (opened && http == last_http && https == last_https && ldap == last_ldap)
        return false;
    opened = true;
    last_http = http;
    last_https = https;
    last_ldap = ldap;
    if (close_web_listeners()) {
        timespec pause = {0, 2000000};
        nanosleep(&pause, nullptr);
    }
    open_http_listeners(http, false, connection_unknown);
    open_http_listeners(https, true, connection_unknown);
    open_http_listeners(ldap, false, connection_ldap);
    if (http_listeners.empty()) {
        log_line("Could not get http port, resetting to use default setting");
        // The ports of the command line give way too, or nothing would change.
        end_setting_for_run(setting_ip_http_port);
        end_setting_for_run(setting_ip_https_port);
        set_setting(setting_ip_http_port, "80", true);
        set_setting(setting_ip_https_port, "443", true);
        open_web_listeners();
    }
    return true;
}

struct udp_service {
    int setting;
    int default_port;
    const char* invalid_message;
    const char* failure_message;
};

static void open_udp_service(const udp_service& service, std::list<UDP>& sockets, str& last, bool& opened)
{
    str ports = get_setting(service.setting);
    if (opened && ports == last)
        return;
    opened = true;
    last = ports;
    sockets.clear();
    std::list<str> bind_addresses;
    expand_listen_addresses(ports, bind_addresses);
    for (const str& bind_address : bind_addresses) {
        str address;
        int port = bind_address_port(bind_address, address, service.default_port, service.invalid_message);
        sockets.push_back(UDP());
        if (!sockets.back().open(port, address, true))
            log_line(str::format(service.failure_message, port));
        if (!sockets.back().is_open())
            sockets.pop_back();
    }
}

void open_snmp_ports()
{
    static const udp_service snmp = {setting_ip_snmp_port, 161, "SNMP: Port number %d is invalid, taking %d instead",
                                      "Could not open UDP port %d for SNMP"};
    static str last;
    static bool opened = false;
    open_udp_service(snmp, snmp_ports, last, opened);
}

void open_tftp_ports()
{
    static const udp_service tftp = {setting_ip_tftp_port, 69, "TFTP: Port number %d is invalid, taking %d instead",
                                     "Could not open UDP port %d for TFTP"};
    static str last;
    static bool opened = false;
    open_udp_service(tftp, tftp_read_ports, last, opened);
}
