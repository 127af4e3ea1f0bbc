// frame/main_loop.h -- the main thread's loop and the service listeners it
// polls: web (HTTP, HTTPS, LDAP), SNMP, SNTP and TFTP.
// Owns:    http_listeners, snmp_ports, tftp_read_ports, the last port texts
//          each open function used, http_accept_interval.
// Lock:    ctrl_run_mutex, held by the main thread except while it waits;
//          open_web_listeners may run on another application thread with it held.
// Runs on: main (run_main_loop never returns).
#pragma once

#include <list>

#include "net/tcp.h"
#include "net/udp.h"
#include "runtime/str.h"

struct http_listener {
    tcp_listener listener;
    bool https;
    int mode;               // 0: HTTP or HTTPS, decided from the first bytes; 3: LDAP
};

extern std::list<http_listener> http_listeners;
extern std::list<UDP> snmp_ports;
extern std::list<UDP> tftp_read_ports;
// Counts the rebuilds of http_listeners, so a walk can tell the list changed.
extern unsigned http_listeners_generation;

// Opens the service sockets, starts the threads, then serves for ever.
[[noreturn]] void run_main_loop();

// A port setting as bind addresses ("0.0.0.0/80", "[::]/80", "192.168.1.2/8080"):
// a bare port gives one bind address per enabled family.
void expand_listen_addresses(const str& text, std::list<str>& out);
// Address bytes and port of a bind address; a port outside 1 to 65535 becomes
// default_port, logged (category 0, level 0) with invalid_message, a pattern
// of the bad port and the default.
int bind_address_port(const str& bind_address, str& out_address, int default_port, const char* invalid_message);

// Reopens the HTTP, HTTPS and LDAP listeners when one of their settings
// changed; true when it reopened. A port that cannot be opened ends the process
// (code 1, pbx_startup_err.txt) while check_ports is set.
bool open_web_listeners();
void open_http_listeners(const str& ports, bool https, int mode);
void open_snmp_ports();
void open_tftp_ports();

// Host part (with ":port" when not the default) under which our web server is
// reached from peer (raw address bytes).
str get_own_web_address(str& out, const str& peer, bool https);
// Decimal port of the first HTTP(S) listener of the peer's family; empty when none.
str get_own_web_port(str& out, bool https, const str& peer);
// The same for the LDAP listener.
str get_own_ldap_port(str& out, const str& peer);
