// frame/main_loop.h -- the main thread's loop and the service listeners it
// polls: web (HTTP, HTTPS, LDAP), SNMP, SNTP and TFTP.
// Owns:    snmp_ports, tftp_read_ports, services_started, the last port texts each open
//          function used, http_accept_interval; it fills http_listeners.
// Lock:    ctrl_run_mutex, held by the main thread except while it waits;
//          open_web_listeners may run on another application thread with it held.
// Runs on: main (run_main_loop never returns).
#pragma once

#include <list>

#include "net/tcp.h"
#include "net/udp.h"
#include "net/web_listeners.h"
#include "runtime/str.h"

extern std::list<UDP> snmp_ports;
extern std::list<UDP> tftp_read_ports;

// Set when the main loop starts its services (threads, trunks, listeners);
// until then a restart leaves opening them to it.
extern bool services_started;

// Opens the service sockets, starts the threads, then serves for ever.
[[noreturn]] void run_main_loop();

// Reopens the HTTP, HTTPS and LDAP listeners when one of their settings
// changed; true when it reopened. A port that cannot be opened ends the process
// (code 1, pbx_startup_err.txt) while check_ports is set.
bool open_web_listeners();
void open_http_listeners(const str& ports, bool https, int mode);
void open_snmp_ports();
void open_tftp_ports();
