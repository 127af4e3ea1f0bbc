// provisioning/host_network_reader.cpp -- the host files back into the
// settings (see the header).
#include "provisioning/host_network_reader.h"

#include "provisioning/dhcp_config.h"
#include "provisioning/dns_config.h"
#include "provisioning/host_file_text.h"
#include "settings/settings.h"

// The six settings of one interface that an "iface" line selects.
struct interface_selection {
    // Setting ids, as set_setting takes them. The initializers of read_eth0 and read_eth1 are
    // positional, so a change of order here must be made there too.
    int method, address, netmask, gateway, vlan_id, vlan_priority;
};

static const interface_selection read_eth0 = {setting_eth0_dhcp, setting_eth0_address, setting_eth0_netmask,
                                               setting_eth0_gateway, setting_eth0_vlan_id,
                                               setting_eth0_vlan_priority};
static const interface_selection read_eth1 = {setting_eth1_dhcp, setting_eth1_address, setting_eth1_netmask,
                                               setting_eth1_gateway, setting_eth1_vlan_id,
                                               setting_eth1_vlan_priority};

// Lines of other interfaces (the loopback, a VLAN interface such as eth1.20)
// change no setting.
static bool read_interfaces_file()
{
    str text = read_host_admin_file("/etc/network/interfaces");
    // Null until an "iface" line names eth0 or eth1. An "iface" line of another interface sets it
    // back to null, so the address lines below that one are not stored for the interface before
    // it.
    const interface_selection* selected = nullptr;
    for (const str& line : host_file_lines(text)) {
        str word = host_line_word_trimmed(line, 0);
        if (word == "iface") {
            str name = host_line_word_trimmed(line, 1);
            selected = name == "eth0" ? &read_eth0 : name == "eth1" ? &read_eth1 : nullptr;
            if (!selected)
                continue;
            // Emptied before the option lines of the stanza are read, so a gateway the file no
            // longer has does not survive from the earlier settings. The two VLAN settings are
            // only emptied here; no line of the file fills them.
            for (int id : {selected->address, selected->netmask, selected->gateway, selected->vlan_id,
                           selected->vlan_priority})
                set_setting(id, str(), false);
            // Any method but "dhcp", a missing one included, is stored as "static".
            set_setting(selected->method, str(host_line_word_trimmed(line, 3) == "dhcp" ? "dhcp" : "static"), false);
        } else if (selected && word == "address") {
            set_setting(selected->address, host_line_word_trimmed(line, 1), false);
        } else if (selected && word == "netmask") {
            set_setting(selected->netmask, host_line_word_trimmed(line, 1), false);
        } else if (selected && word == "gateway") {
            set_setting(selected->gateway, host_line_word_trimmed(line, 1), false);
            set_setting(setting_dhcp_gateway, str(), false);
        }
    }
    // Tells that the file had text, even when no line of it changed a setting.
    return !text.empty();
}

static bool read_resolver_file()
{
    str text = read_host_admin_file("/etc/resolv.conf");
    const int servers[] = {setting_dns_server1, setting_dns_server2};
    int taken = 0;
    // The first two name servers are taken in file order and later ones are ignored. With one
    // "nameserver" line the second setting keeps its value.
    for (const str& line : host_file_lines(text))
        if (taken < 2 && host_line_word_trimmed(line, 0) == "nameserver")
            set_setting(servers[taken++], host_line_word_trimmed(line, 1), false);
    return !text.empty();
}

void read_host_network_settings()
{
    bool any = read_interfaces_file();
    // The call stands left of the ||, so each reader runs even when an earlier one had content;
    // the other way round it would be skipped.
    any = read_resolver_file() || any;
    any = read_dhcp_server_settings() || any;
    any = read_dns_forwarders() || any;
    if (any)
        save_settings();
}
