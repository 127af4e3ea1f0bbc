// frame/accounts_standin.cpp -- stand-in for accounts, numbering and time
// (accounts/) until it lands: domains, time zones and the SNTP server. The
// SNTP sockets are opened on setting ip_ntp_port as the real unit will open
// them, but what they read is dropped; accounts/ replaces this file.
// Owns:    sntp_socket4, sntp_socket6 (main thread).
#include "frame/neighbour_services.h"
#include "frame/process.h"
#include "frame/settings.h"

UDP sntp_socket4;
UDP sntp_socket6;

static const int ip_ntp_port_id = 193;

void rebuild_all_domain_indexes()
{
    standin_called("rebuild_all_domain_indexes");
}

void create_domain(const str& name)
{
    standin_called("create_domain");
    (void)name;
}

void load_timezones()
{
    standin_called("load_timezones");
}

// An empty or zero port setting leaves the server off.
void open_sntp_sockets()
{
    standin_called("open_sntp_sockets");
    int port = get_setting(ip_ntp_port_id).to_int();
    if (port <= 0 || port > 65535)
        return;
    if (system_ipv4)
        sntp_socket4.open(port, str('\0', 4), true);
    if (system_ipv6)
        sntp_socket6.open(port, str('\0', 16), true);
}

void answer_sntp_request(UDP&, const str&, const ip_adr&)
{
}
