// net/syslog_client.h -- the remote syslog client: every log line also goes as
// one RFC 3164 datagram to the server named by the setting syslog_server_ip.
// Owns:    sl_client (enabled flag, its UDP socket, the host name it reports).
// Lock:    log_output_mutex: the log writer sends under it, and configure
//          takes it while it changes the client, so a message never meets a
//          half-made change (configure logs only after releasing it).
// Runs on: the log writer thread (send); the settings code (configure).
#pragma once

#include <ctime>

#include "net/udp.h"
#include "runtime/str.h"

class syslog_client {
public:
    bool enabled;       // false until a server is configured
    UDP socket;         // bound locally to port 514, aimed at the server's 514
    str host;           // this machine's name in every message

    syslog_client() : enabled(false) {}

    // Empty server: stop sending. Otherwise (re)open the socket for the
    // server's family and aim it at server:514. Takes log_output_mutex; must
    // not be called with it or log_mutex held.
    void configure(const str& server);
    // One datagram "<PRI>Mmm dd hh:mm:ss host text attachment", at most 1024
    // bytes; nothing while disabled. Errors are not reported, nothing is retried.
    void send(int level, const str& text, const str& attachment, const tm& local);
};

extern syslog_client sl_client;

// Start-up, before the threads: hands sl_client to the log writer.
void syslog_client_register();
// sl_client from syslog_server_ip (empty: off): the settings store's
// configure_syslog entry, at every load and change.
void syslog_client_configure(const str& server);

// The datagram for one log line (exposed for tests).
str syslog_format(int level, const str& host, const str& text, const str& attachment, const tm& local);
