// standins/host_network.h -- stand-in for the host administration's reader of
// the host's network files (the interfaces, resolver, DHCP server and name
// server configuration) until it lands: it reads no file, so the network
// settings keep the values pbx.xml gave them. The reader replaces it as the
// settings store's load_host_network_settings entry.
// Owns:    nothing.
// Lock:    none: called by load_settings on its caller's thread.
// Runs on: main at start-up; the thread that reloads the settings.
#pragma once

// Logs the call (stand-in line) and changes no setting.
void standin_load_host_network_settings();
