// provisioning/host_network_files.h -- the host's interfaces, resolver and
// time server files, written from the settings under the host-administration
// root (provisioning/host_root.h).
// Owns:    nothing: the settings store holds every value.
// Lock:    none of its own (get_setting takes the store's lock); the settings
//          form calls with ctrl_run_mutex held.
// Runs on: the web connection thread of the settings form.
//
// Files: /etc/network/interfaces, /etc/resolv.conf, /etc/ntp.conf. Each file
// is written whole; a setting that fails its check (provisioning/
// host_values.h) leaves that file as it was.
#pragma once

#include "runtime/str.h"

// Writes the interfaces file (always), the resolver file (when a name server
// is set) and the time server file (removed when ntp_host is empty).
void write_host_network_config();

// The stanza of one interface: empty for "none" and for "static" without an
// address; "static" with a VLAN id names the interface <name>.<vlan id>; any
// other method writes a plain dhcp stanza. vlan_priority is not used.
str format_interface_stanza(const str& name, const str& method, const str& address, const str& netmask,
                            const str& gateway, const str& vlan_id, const str& vlan_priority);

// address AND netmask, and that OR NOT netmask, dotted. An empty or invalid
// text counts as 0.0.0.0.
str network_address_text(const str& address, const str& netmask);
str broadcast_address_text(const str& address, const str& netmask);
