// net/web_listeners.h -- the listening sockets of the web server (HTTP, HTTPS
// and LDAP) and the own web address and ports that other folders put into
// links, provisioning files and SIP headers.
// Owns:    http_listeners, http_listeners_generation.
// Lock:    ctrl_run_mutex for writes (the frame reopens the listeners with it
//          held); the address queries read the list under either big lock,
//          as the listeners change only at start-up and on a port change.
// Runs on: any thread.
#pragma once

#include <list>

#include "net/tcp.h"
#include "runtime/str.h"

// What a web connection speaks: its listener's kind, or for an HTTP or HTTPS
// listener's connections what the first bytes tell (web/http_request.h).
enum web_connection_kind : int {
    connection_unknown = 0,     // not told yet; the kind of the HTTP and HTTPS listeners
    connection_http = 1,
    connection_csta = 2,        // CSTA XML
    connection_ldap = 3,
};

struct http_listener {
    tcp_listener listener;
    bool https;
    int mode;               // a web_connection_kind: connection_unknown or connection_ldap
};

extern std::list<http_listener> http_listeners;
// Counts the rebuilds of http_listeners, so a walk can tell the list changed.
extern unsigned http_listeners_generation;

// Host part (with ":port" when not the default) under which our web server is
// reached from peer (raw address bytes).
str get_own_web_address(str& out, const str& peer, bool https);
// Decimal port of the first HTTP(S) listener of the peer's family; empty when none.
str get_own_web_port(str& out, bool https, const str& peer);
// The same for the LDAP listener.
str get_own_ldap_port(str& out, const str& peer);
