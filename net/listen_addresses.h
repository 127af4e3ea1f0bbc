// net/listen_addresses.h -- the bind addresses of a listening service, from a
// port setting, and the addresses the RTP sockets bind to.
// Owns:    rtp_binding4, rtp_binding6.
// Lock:    none; reads system_ipv4 and system_ipv6, fixed after start-up; the
//          RTP bindings under srv_run_mutex.
// Runs on: any thread.
#pragma once

#include <list>

#include "runtime/str.h"

// A port setting as bind addresses ("0.0.0.0/80", "[::]/80", "192.168.1.2/8080"):
// a bare port gives one bind address per enabled family.
void expand_listen_addresses(const str& text, std::list<str>& out);
// Address bytes and port of a bind address; a port outside 1 to 65535 becomes
// default_port, logged (category 0, level 0) with invalid_message, a pattern
// of the bad port and the default.
int bind_address_port(const str& bind_address, str& out_address, int default_port, const char* invalid_message);

// Raw RTP bind addresses (4 and 16 bytes); empty or all zero: any address.
extern str rtp_binding4;
extern str rtp_binding6;
