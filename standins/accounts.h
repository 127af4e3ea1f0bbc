// standins/accounts.h -- stand-in for accounts, numbering and time (accounts/)
// until it lands: domains, time zones, the SNTP server and the millisecond
// part of a time that RTCP takes its NTP fractions from. The SNTP sockets are
// opened on setting ip_ntp_port as the real unit will open them, but what they
// read is dropped.
// Owns:    sntp_socket4, sntp_socket6.
// Lock:    as the callers hold it (none at start-up; ctrl_run_mutex later).
// Runs on: main.
#pragma once

#include <cstdint>

#include "net/ip_adr.h"
#include "net/udp.h"
#include "runtime/str.h"

void rebuild_all_domain_indexes();
void create_domain(const str& name);
void load_timezones();
void open_sntp_sockets();
void answer_sntp_request(UDP& socket, const str& request, const ip_adr& sender);
// The part of a millisecond count below the whole second (the count modulo
// 1000), from which RTCP builds the fraction of its NTP times.
uint32_t get_millisecond_part(uint64_t ms);
extern UDP sntp_socket4;
extern UDP sntp_socket6;
