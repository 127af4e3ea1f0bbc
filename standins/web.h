// standins/web.h -- stand-in for the web server (web/) until it lands: the
// built-in files, the dictionary and the request handling of a web connection.
// Every HTTP request is answered with a plain 503 and the connection is closed
// (HTTPS: the same answer inside TLS, with the session cache on); LDAP
// connections are closed at their first bytes.
// Owns:    nothing beyond each http_request, owned by its connection thread.
// Lock:    ctrl_run_mutex, held by the callers.
// Runs on: main at start-up; the web connection threads.
#pragma once

#include "net/tcp.h"
#include "runtime/str.h"
#include "security/tls.h"

namespace web_pages {
void init();
str get_text(const str& name);
}
void load_dictionary();

// The text for a URL: letters, digits, "_", "." and "-" stay, a blank
// becomes "+", every other byte "%" and two upper-case hexadecimal digits.
str url_encode(const str& text);

// One web connection and its current request (the fields the connection
// thread uses).
class http_request {
public:
    TCP connection;
    str input;
    bool https;
    int mode;                   // 0 unknown, 1 HTTP, 2 CSTA XML, 3 LDAP
    int size_limit;
    bool close_after_sending;
    int file_fd;                // -1: no file being streamed
    tls tls_session;            // HTTPS: every byte in and out passes through it

    // Accepts the listener's pending connection (fd -1 when refused).
    explicit http_request(const tcp_listener& listener);
    // Handles what arrived; may queue output and set close_after_sending.
    void on_input(const str& bytes);
    // True when the request names a system administrator's session and may
    // grow beyond the size limit (the limit is then raised); false when the
    // oversize request is to be refused.
    bool has_valid_session();
    str read_file_chunk();
    void close_file();
};
