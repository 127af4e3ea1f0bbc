// accounts/sntp_server.h -- the SNTP server (RFC 4330): devices of the site take
// their time from ours, a stratum 2 server, on the UDP port of ip_ntp_port.
// Owns:    sntp_socket4, sntp_socket6 (closed unless ip_ntp_port is a number).
// Lock:    ctrl_run_mutex, held by the main loop that calls in.
// Runs on: main (the select loop serves both sockets, IPv4 first).
#pragma once

#include <cstdint>

#include "net/ip_adr.h"
#include "net/udp.h"
#include "runtime/str.h"

const int sntp_packet_size = 48;

extern UDP sntp_socket4;
extern UDP sntp_socket6;

// Opens the sockets on ip_ntp_port when it is a number: IPv4 when the host has
// IPv4, IPv6 when it has IPv6. Otherwise (empty, "12x") nothing is opened.
void open_sntp_sockets();

// Answers one datagram that either socket received; the reply leaves on the
// socket of the sender's family. Requests that are no client requests are dropped.
void answer_sntp_request(const str& data, const ip_adr& sender);

// At least 48 bytes with mode 3 (client) in the low bits of the first byte;
// nothing else of a request is checked.
bool sntp_is_client_request(const str& request);

// The 48-byte reply to request at now_ms (milliseconds since 1970), naming
// local_address (4 bytes: our IPv4 address towards the requester; anything else
// gives "IPv6") as reference; empty when the request is not answered (shorter
// than 48 bytes, or its mode is not 3, client).
str make_sntp_reply(const str& request, uint64_t now_ms, const str& local_address);

// The 8-byte NTP time stamp of a wall-clock time: seconds since 1900 (modulo
// 2^32), then the milliseconds times 4294967, both most significant byte first.
void sntp_put_timestamp(uint64_t now_ms, u8* out);
