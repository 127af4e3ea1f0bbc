// frame/http_connection.cpp -- the web connection threads: one detached thread
// per web connection (HTTP, HTTPS, LDAP) that has bytes to read, started by
// the main loop for a parked connection (frame/http_parking.h). A quiet HTTP
// connection goes back to the parking and its thread ends; CSTA and LDAP
// connections keep theirs.
// Owns:    each thread its http_request while it serves it.
// Lock:    the thread runs without ctrl_run_mutex: poll, receive, send, TLS,
//          cutting requests and streaming files touch only its own
//          http_request, socket and file, which no other thread sees. The
//          request takes the lock itself, once a request, for the work that
//          reads application state (web/http_request.h). The socket handles
//          have plain reference counts and an accepted connection counts on
//          its listener's record, which the main loop shares: the request is
//          made (accept) and destroyed (close) under the lock, and the handle
//          is never copied meanwhile. http_thread_count is changed under it.
#include <pthread.h>

#include <cerrno>

#include "web/http_request.h"
#include "frame/http_parking.h"
#include "frame/process.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "frame/threads.h"
#include "net/poll_set.h"
#include "net/stream_framing.h"
#include "runtime/log.h"
#include "web/connection_events.h"

int http_request_time_limit_ms = 30000;

// A quiet HTTP connection goes back to the main loop's parking after this
// long without a byte, so it holds no thread while it waits.
static const int park_after_ms = 1000;

static str peer_text(const TCP& connection)
{
    return ip_to_string(connection.get_peer().adr, true);
}

// Waits on the connection and its event queue's wake-up (events_fd, -1 for
// none): 1 ready, 0 nothing within wait_ms, -1 the wait failed or the socket
// is gone.
static int wait_ready(int fd, int events_fd, bool want_write, int wait_ms, bool& out_readable, bool& out_writable,
                      bool& out_events)
{
    poll_set set;
    set.add(fd, want_write);
    set.add(events_fd);
    int n = set.wait_ms(wait_ms);
    if (n < 0 || (n > 0 && set.invalid(fd)))
        return -1;
    if (n == 0)
        return 0;
    out_readable = set.readable(fd);
    out_writable = want_write && set.writable(fd);
    out_events = events_fd >= 0 && set.readable(events_fd);
    return 1;
}

// Reads what arrived and hands it on; false when the connection is to end.
static bool read_input(http_request& request, int& idle_ms)
{
    str bytes = request.connection.receive();
    if (bytes.empty()) {
        if (log_enabled(5, 9))
            log_message(5, 9, str::format("Remote site %s closed the connection", peer_text(request.connection)),
                        str::null);
        return false;
    }
    request.on_input(bytes);
    if (request.mode == connection_csta) {
        int nat_tcp = get_setting(setting_nat_tcp).to_int();
        if (nat_tcp > 0)
            idle_ms = nat_tcp * 1000;
    }
    if (request.input.length() > request.size_limit) {
        // A system administrator's session: the web server has raised the limit.
        if (request.has_valid_session())
            return true;
        if (log_enabled(5, 4))
            log_message(5, 4, str::format("Received too long packet from %s", peer_text(request.connection)),
                        str::null);
        return false;
    }
    return true;
}

// Whether a request is being received: the first bytes of a connection (a
// TLS handshake included) or an unanswered part of a request in the input.
// CSTA and LDAP have no request time limit.
static bool request_under_way(const http_request& request)
{
    if (request.mode == connection_csta || request.mode == connection_ldap)
        return false;
    return request.mode == connection_unknown || !request.input.empty();
}

// Milliseconds the open request has left; a large number when none is open.
static int request_time_left(const http_request& request)
{
    if (request.request_start.is_zero())
        return http_request_time_limit_ms + 1000000;
    return http_request_time_limit_ms - (int)rtimestamp::now().ms_since(request.request_start);
}

static void log_request_late(const http_request& request)
{
    if (log_enabled(5, 4))
        log_message(5, 4, str::format("HTTP request from %s not complete in time, closing connection",
                                      peer_text(request.connection)), str::null);
}

// An HTTP connection with nothing to send and no file to stream may wait
// in the parking, with what it has received of a request.
static bool may_park(const http_request& request)
{
    bool http = request.mode == connection_unknown || request.mode == connection_http;
    return http_parking_enabled && http && !request.connection.has_pending_output() && request.file_fd < 0 &&
           !request.close_after_sending;
}

enum serve_end { serve_closed, serve_parked };

// The idle time counts from the last byte read or written; a request has
// its own limit from its first byte to its last, so one that trickles in
// cannot hold the connection for ever.
static serve_end serve_connection(http_request& request)
{
    int idle_ms = http_idle_limit_ms;
    for (;;) {
        int fd = request.connection.descriptor();
        if (fd < 0)
            return serve_closed;
        int left = request_time_left(request);
        if (left <= 0) {
            log_request_late(request);
            return serve_closed;
        }
        int idle_left = idle_ms - (int)rtimestamp::now().ms_since(request.last_activity);
        if (idle_left <= 0)
            return serve_closed;
        bool parking = may_park(request);
        int wait_ms = idle_left < left ? idle_left : left;
        if (parking && park_after_ms < wait_ms)
            wait_ms = park_after_ms;
        bool readable = false, writable = false, events = false;
        int ready = wait_ready(fd, connection_events_fd(request.events), request.connection.has_pending_output(),
                               wait_ms, readable, writable, events);
        if (ready <= 0) {
            if (ready == 0 && parking)
                return serve_parked;
            if (ready == 0)
                continue;   // the limits are tested at the top
            return serve_closed;
        }
        // Posted frames (CSTA events) wait only for the wake-up: they go out
        // between two answers and do not count as activity of the peer.
        if (events)
            request.send_posted_events();
        if (readable || writable)
            request.last_activity = rtimestamp::now();
        if (readable) {
            if (!read_input(request, idle_ms))
                return serve_closed;
            if (!request_under_way(request))
                request.request_start = rtimestamp();
            else if (request.request_start.is_zero())
                request.request_start = request.last_activity;
        }
        // An answer just queued goes out at once; what the kernel does not
        // take waits for the socket to become writable.
        if (writable || ((readable || events) && request.connection.has_pending_output()))
            request.connection.send(str());
        while (!request.connection.has_pending_output()) {
            str chunk = request.read_file_chunk();
            if (chunk.empty())
                break;
            request.connection.send(chunk);
        }
        if (request.close_after_sending && !request.connection.has_pending_output()) {
            if (log_enabled(5, 9))
                log_message(5, 9, "Closing HTTP connection", str::null);
            return serve_closed;
        }
    }
}

// The end of a connection thread: the connection goes to the parking or is
// closed.
static void finish_http_connection(http_request* request, serve_end end)
{
    if (end == serve_closed)
        request->close_file();
    ctrl_run_mutex.lock();
    http_thread_count--;
    if (end == serve_parked)
        http_park(request);
    else
        delete request;     // closes the socket; its handles are counted under the lock
    ctrl_run_mutex.unlock();
}

static void* run_parked_connection(void* argument)
{
    http_request* request = (http_request*)argument;
    finish_http_connection(request, serve_connection(*request));
    return nullptr;
}

static void* run_http_connection(void* argument)
{
    http_listener* listener = (http_listener*)argument;
    ctrl_run_mutex.lock();
    http_request* request = new http_request(listener->listener);
    request->https = listener->https;
    request->mode = listener->mode;
    delete listener;
    if (request->https)
        request->tls_session.set_request_client_certificate(true);
    http_handover.post();
    ctrl_run_mutex.unlock();
    if (request->https)
        request->tls_session.set_log_prefix(str::format("HTTP %s", ip_port_to_string(request->connection.get_peer())));
    finish_http_connection(request, serve_connection(*request));
    return nullptr;
}

// Counts the thread and logs when the count reaches the limit.
static void count_http_thread()
{
    http_thread_count++;
    if (http_thread_count >= max_http_threads && log_enabled(5, 3))
        log_message(5, 3, str::format("Current number of HTTP threads %d has reached maximum %d, further connections will not be accepted",
                                      http_thread_count, max_http_threads), str::null);
}

static bool create_detached_thread(void* (*entry)(void*), void* argument, int& out_error)
{
    size_t stack = (size_t)thread_stack_megabytes(get_setting(setting_thread_stack_size)) << 20;
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    pthread_attr_setstacksize(&attributes, stack);
    pthread_t id;
    out_error = pthread_create(&id, &attributes, entry, argument);
    pthread_attr_destroy(&attributes);
    return out_error == 0;
}

static void log_thread_failure(int error)
{
    if (log_enabled(0, 0))
        log_message(0, 0, str::format("PBX failed to create thread, error %d, current threads %d", error,
                                      http_thread_count), str::null);
}

void start_http_request_thread(http_request* request)
{
    count_http_thread();
    int error = 0;
    if (!create_detached_thread(run_parked_connection, request, error)) {
        http_thread_count--;
        log_thread_failure(error);
        delete request;
    }
}

void start_http_connection_thread(const http_listener& listener)
{
    count_http_thread();
    http_listener* copy = new http_listener(listener);
    ctrl_run_mutex.unlock();
    int error = 0;
    bool created = create_detached_thread(run_http_connection, copy, error);
    if (created)
        http_handover.wait();
    ctrl_run_mutex.lock();
    if (!created) {
        delete copy;
        http_thread_count--;
        log_thread_failure(error);
    }
}
