// provisioning/dhcp_config.h -- the DHCP server's configuration file
// /etc/dhcp3/dhcpd.conf under the host-administration root: written from the
// settings, and read back into them at every settings load.
// Owns:    nothing: the settings store holds every value.
// Lock:    none of its own (get_setting and set_setting take the store's
//          lock); the settings form writes with ctrl_run_mutex held.
// Runs on: the settings form's web connection thread (writing); the thread
//          that loads the settings (reading).
#pragma once

// Writes the file for the interface dhcp_interface names ("eth0" or "eth1");
// removes it when no interface is served or a value it needs is empty; leaves
// it as it was when a value fails its check.
void write_dhcp_server_config();

// dns_servers and the two range settings from the file, each only when the
// file has its line. True when the file had content.
bool read_dhcp_server_settings();
