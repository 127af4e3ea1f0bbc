// standins/accounts.h -- stand-in for accounts, numbering and time (accounts/)
// until it lands: domains and the SNTP server. The SNTP sockets are
// opened on setting ip_ntp_port as the real unit will open them, but what they
// read is dropped.
// Owns:    sntp_socket4, sntp_socket6.
// Lock:    as the callers hold it (none at start-up; ctrl_run_mutex later).
// Runs on: main.
#pragma once

#include "net/ip_adr.h"
#include "net/udp.h"
#include "runtime/str.h"

void rebuild_all_domain_indexes();
void create_domain(const str& name);
void open_sntp_sockets();
void answer_sntp_request(UDP& socket, const str& request, const ip_adr& sender);
extern UDP sntp_socket4;
extern UDP sntp_socket6;
