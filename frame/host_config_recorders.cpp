// frame/host_config_recorders.cpp -- host file rewrites, recorded only (see
// the header).
#include "frame/host_config_recorders.h"

#include "frame/host_admin.h"

void record_host_network_config()
{
    host_action("network", "configuration from the settings");
}

void record_dhcp_server_config()
{
    host_action("dhcp", "server configuration from the settings");
}

void record_dns_server_config()
{
    host_action("dns", "server configuration from the settings");
}
