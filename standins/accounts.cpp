// standins/accounts.cpp -- accounts, numbering and time (accounts/) until it
// lands (see the header).
#include "standins/accounts.h"

#include "standins/standin_log.h"
#include "net/ip_families.h"
#include "settings/settings.h"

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
