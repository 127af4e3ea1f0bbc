// provisioning/host_network_reader.h -- the settings load's last step: the
// host files under the host-administration root are the authority for the
// network settings, so their values replace what pbx.xml gave.
// Owns:    nothing.
// Lock:    none of its own (set_setting takes the store's lock); a reload
//          runs with ctrl_run_mutex held.
// Runs on: main at start-up; the thread that reloads the settings.
#pragma once

// Reads the interfaces file, the resolver file, the DHCP server's and the
// name server's configuration; a missing file changes nothing. When any of
// them had content, pbx.xml is saved once with the values taken. The settings
// hook's load_host_network_settings entry.
void read_host_network_settings();
