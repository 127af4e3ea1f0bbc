// provisioning/dhcp_config.cpp -- the DHCP server's configuration (see the
// header).
#include "provisioning/dhcp_config.h"

#include "provisioning/host_file_text.h"
#include "provisioning/host_network_files.h"
#include "provisioning/host_root.h"
#include "provisioning/host_values.h"
#include "runtime/files.h"
#include "settings/settings.h"

// Turns the DHCP settings into the server's configuration file and reads part of that file back
// into the settings. Writing picks the served interface, drops the file when a required value is
// empty, checks the values, and only then builds the whole text and writes it in one go. Reading
// recovers just the name servers and the address range, so it depends on the line layout the
// writer produces.
static const char dhcp_config_path[] = "/etc/dhcp3/dhcpd.conf";

// The served interface's settings.
struct dhcp_interface_settings {
    int number;     // written in the "#interface=eth<number>" line
    // Setting ids, not values; the values are fetched when the file is written.
    int address, netmask, gateway;
};

// The host's scripts read the interface line of the file, and for eth1 they
// expect eth2 there.
static const dhcp_interface_settings dhcp_eth0 = {0, setting_eth0_address, setting_eth0_netmask, setting_eth0_gateway};
static const dhcp_interface_settings dhcp_eth1 = {2, setting_eth1_address, setting_eth1_netmask, setting_eth1_gateway};

// The server list wins over the two single settings. Without it, both singles are joined with a
// comma, a lone one stands by itself whichever slot it is in, and with none the option is left
// out.
static str dhcp_name_servers_line()
{
    str servers = get_setting(setting_dns_servers);
    if (!servers.empty())
        return str::format(" option domain-name-servers %s;\n", servers);
    str first = get_setting(setting_dns_server1), second = get_setting(setting_dns_server2);
    if (!first.empty() && !second.empty())
        return str::format(" option domain-name-servers %s, %s;\n", first, second);
    if (!first.empty() || !second.empty())
        return str::format(" option domain-name-servers %s;\n", first.empty() ? second : first);
    return str();
}

// The gateway is passed in because the caller may have fallen back to the general DHCP gateway
// setting; the check must cover the one that ends up in the file.
static bool dhcp_values_fit(const dhcp_interface_settings& served, int gateway_setting)
{
    const host_value_check checks[] = {
        {served.address, host_value_ipv4},
        {served.netmask, host_value_ipv4},
        {gateway_setting, host_value_ipv4},
        {setting_dhcp_range_start, host_value_ipv4},
        {setting_dhcp_range_end, host_value_ipv4},
        {setting_ntp_host, host_value_host_name},
        {setting_dns_servers, host_value_ipv4_list},
        {setting_dns_server1, host_value_ipv4},
        {setting_dns_server2, host_value_ipv4},
        {setting_dns_domain_name, host_value_host_name},
    };
    return host_values_fit(dhcp_config_path, checks, (int)(sizeof checks / sizeof checks[0]));
}

void write_dhcp_server_config()
{
    str path = host_admin_path(dhcp_config_path);
    str interface = get_setting(setting_dhcp_interface);
    if (interface != "eth0" && interface != "eth1") {
        // With no served interface, the old file must go, or it would go on describing the earlier
        // one.
        remove_file(path, true);
        return;
    }
    const dhcp_interface_settings& served = interface == "eth0" ? dhcp_eth0 : dhcp_eth1;
    // Chooses the setting's id rather than its value, so that the same choice serves both the read
    // below and the value check.
    int gateway_setting = get_setting(served.gateway).empty() ? setting_dhcp_gateway : served.gateway;
    str address = get_setting(served.address), netmask = get_setting(served.netmask);
    str gateway = get_setting(gateway_setting);
    str range_start = get_setting(setting_dhcp_range_start), range_end = get_setting(setting_dhcp_range_end);
    if (address.empty() || netmask.empty() || gateway.empty() || range_start.empty() || range_end.empty()) {
        remove_file(path, true);
        return;
    }
    // Comes after the test for empty values: an empty required value removes the file, a malformed
    // one keeps the previous file.
    if (!dhcp_values_fit(served, gateway_setting))
        return;
    str text = str::format("#DO NOT MODIFY THIS PBX GENERATED FILE\n#interface=eth%d\n", served.number);
    text += "ddns-update-style ad-hoc;\n";
    text += str::format("subnet %s netmask %s {\n", network_address_text(address, netmask), netmask);
    text += str::format(" range %s %s;\n", range_start, range_end);
    text += " default-lease-time 3600;\n max-lease-time 3600;\n";
    text += str::format(" option routers %s;\n", gateway);
    text += " option ip-forwarding off;\n";
    text += str::format(" option broadcast-address %s;\n", broadcast_address_text(address, netmask));
    text += str::format(" option subnet-mask %s;\n", netmask);
    str time_server = get_setting(setting_ntp_host);
    if (!time_server.empty())
        text += str::format(" option time-servers %s;\n", time_server);
    text += dhcp_name_servers_line();
    text += str::format(" option domain-name \"%s\";\n", get_setting(setting_dns_domain_name));
    // The brace closes the subnet block opened above, so the options before it apply to that
    // subnet and the include after it stands at the top level.
    text += str::format(" option tftp-server-name \"%s\";\n}\n", address);
    text += "include \"/etc/dhcp3/static_dhcpd.conf\";\n";
    write_file(text, path);
}

bool read_dhcp_server_settings()
{
    str text = read_host_admin_file(dhcp_config_path);
    for (const str& line : host_file_lines(text)) {
        str word = host_line_word_trimmed(line, 0);
        if (word == "option" && host_line_word_trimmed(line, 1) == "domain-name-servers")
            set_setting(setting_dns_servers, host_line_words_from(line, 2).trim(';'), false);
        else if (word == "range") {
            set_setting(setting_dhcp_range_start, host_line_word_trimmed(line, 1), false);
            // The range's end is the last word of its line and carries the closing semicolon,
            // which must not reach the setting.
            set_setting(setting_dhcp_range_end, host_line_word(line, 2).trim(';'), false);
        }
    }
    return !text.empty();
}
