// frame/host_config_recorders.h -- what a request to rewrite the host's
// network, DHCP server or name server files does in this build: the request
// is recorded through host_action (one host-actions.log line: "network",
// "dhcp" or "dns") and no host file is touched.
// Owns:    nothing.
// Lock:    none (host_action appends one whole line).
// Runs on: the application thread that asks (the settings form).
#pragma once

void record_host_network_config();
void record_dhcp_server_config();
void record_dns_server_config();
