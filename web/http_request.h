// web/http_request.h -- one web connection (HTTP, HTTPS, CSTA XML or LDAP) and
// the state of the request it is answering: the connection tells HTTP from
// CSTA by the first bytes, cuts complete requests and hands each to the
// dispatcher, frames CSTA requests, queues every answer (through TLS on an
// HTTPS connection) and streams files in chunks.
// Owns:    the socket, the TLS state, the streamed file and the page being
//          built; a web session only by reference (http_session_map owns it).
// Lock:    the connection thread runs without ctrl_run_mutex: the socket,
//          the TLS state, the input and output buffers and the streamed file
//          belong to this object and no other thread touches them. It takes
//          the lock once per complete request, for the work that reads
//          application state: dispatch takes it after cutting and parsing the
//          head (a plain html/ or built-in file that no global `webpages` row
//          names is answered without it, see web_pages::get_text_without_lock),
//          and on_input takes it around each CSTA and LDAP step. The members
//          `session`, `session_id`, `page_buffer`, `skip_count` and `status`
//          are used only under the lock. TLS never runs under it (tls_work
//          lets it go when an in-process caller holds it), nor slowdown.
// Runs on: its own web connection thread.
#pragma once

#include <cstdint>
#include <map>

#include "accounts/http_session.h"
#include "net/tcp.h"
#include "net/web_listeners.h"
#include "runtime/str.h"
#include "runtime/time.h"
#include "security/tls_session.h"

struct connection_events;
struct dispatch_request;

class http_request {
public:
    str session_id;             // the session of the request being handled (empty: none)
    http_session* session;      // its entry in http_session_map; null when none
    str input;                  // received bytes (plaintext after TLS) not yet consumed
    str version;                // of the current request; first word of every status line
    int skip_count;             // false conditional regions of the page being expanded
    int status;                 // 200, or 403 when a page variable refused the page
    bool close_after_sending;   // close once the pending output is sent
    bool https;
    int mode;                   // a web_connection_kind: the listener's, then what the first bytes tell
    int size_limit;             // the most unconsumed input accepted
    ::tls_session tls_session;  // HTTPS: every byte in and out passes through it
    TCP connection;
    int file_fd;                // -1: no file being streamed
    str page_buffer;            // the page being generated
    int ldap_state;             // kept for the LDAP server
    str csta_session;           // the last CSTA application session started here
    uint64_t serial;            // names this connection object; never given to another
    connection_events* events;  // frames from other threads (web/connection_events.h); null until asked
    str request_head;           // the head of the HTTP request being answered
    rtimestamp last_activity;   // the last byte read or written (the idle time counts from it)
    rtimestamp request_start;   // first byte of the request being received; zero when none is open
    bool had_thread = false;    // served by a connection thread before: its return from the parking is not paced

    // Accepts the listener's pending connection (fd -1 when refused).
    explicit http_request(const tcp_listener& listener);
    ~http_request();

    // Consumes received bytes: TLS, the kind of the connection, then every
    // complete HTTP request or CSTA message. Before each HTTP request the
    // access list is asked (a listed address's connection closes unanswered);
    // a head whose body framing the server does not read is answered 400 and
    // the connection closed; a bad or oversized length closes it unanswered.
    void on_input(const str& bytes);
    // Queues bytes for the client (encrypted on an HTTPS connection).
    void send(const str& bytes);
    // True when the buffered request names a system administrator's session
    // and may grow to setting max_tcp_length (the limit is raised to it).
    bool has_valid_session();
    // The next chunk (at most 30000 bytes) of the streamed file; empty at its
    // end, which closes it.
    str read_file_chunk();
    void close_file();
    // Sleeps with ctrl_run_mutex released.
    void slowdown(int seconds);
    // The connection's event queue, made at the first call; null when no
    // descriptor is left. Its thread polls it and sends what arrives.
    connection_events* event_queue();
    // Queues the frames that other threads posted (none: nothing).
    void send_posted_events();

    // The client's address (4 or 16 bytes) and its text.
    str peer_address() const;
    str peer_text() const;

    // Answers one complete HTTP request (web/dispatch.cpp).
    void dispatch(const str& message);

    // The responses (web/http_responses.cpp).
    void send_ok(const str& body, const str& content_type, const str& last_modified, bool keep_alive);
    void send_response(int code, const str& reason, const str& content_type, const str& body);
    // The HTML error page; the message is HTML-escaped.
    void send_error(const str& status_text, const str& message);
    void send_unauthorized(const str& realm);
    // 302 after a one-second pause; the cookie value is the session id or a
    // remembered-login value (empty: no cookie).
    void send_redirect(const str& location, const str& cookie_value);
    // 200 with page_buffer, which is emptied.
    void send_page(const str& content_type);
    // A 200 head for the file; the body is streamed. False when it cannot be opened.
    bool send_file(const str& path, const str& content_type);

private:
    void dispatch_with_lock(dispatch_request& d);
    bool refuse_bad_framing();
    void handle_http_input();
    void handle_csta_input();
};

// Holds ctrl_run_mutex for its scope unless the calling thread holds it
// already (in-process callers, nested steps of one request).
class application_lock_scope {
public:
    application_lock_scope();
    ~application_lock_scope();
    application_lock_scope(const application_lock_scope&) = delete;
    application_lock_scope& operator=(const application_lock_scope&) = delete;

private:
    bool taken;
};

// 127.0.0.1 or ::1 (4 or 16 bytes).
bool is_loopback_address(const str& adr);
// The text that every answer's "Server:" line carries.
str web_server_line();
// "Fri, 11 Dec 2026 17:05:09 GMT" for the current time (Date headers), and
// for seconds_ahead above 0 the cookie form "Fri, 11-Dec-2026 17:05:09 GMT".
str http_date(int seconds_ahead);
// The same for a given time (seconds since 1970).
str http_date_at(long long seconds, bool cookie_form);
// The content type by the last four characters of the name (case counts).
str mime_type_of(const str& name);
// The request head's If-Modified-Since value; empty when absent.
str if_modified_since(const str& head);
