// frame/http_connection.cpp -- the web connection threads: one detached thread
// per accepted web connection (HTTP, HTTPS, LDAP), started by the main loop.
// Owns:    each thread its http_request and its copy of the listener handle.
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
#include "frame/process.h"
#include "settings/settings.h"
#include "frame/threads.h"
#include "net/poll_set.h"
#include "net/stream_framing.h"
#include "runtime/log.h"

static const int thread_stack_size_id = 257;
static const int nat_tcp_id = 147;

int http_header_time_limit_ms = 30000;

static str peer_text(const TCP& connection)
{
    return ip_to_string(connection.get_peer().adr, true);
}

// Waits on the connection; false when nothing became ready within wait_ms,
// the wait failed or the socket is gone.
static bool wait_ready(int fd, bool want_write, int wait_ms, bool& out_readable, bool& out_writable)
{
    poll_set set;
    set.add(fd, want_write);
    int n = set.wait_ms(wait_ms);
    if (n <= 0 || set.invalid(fd))
        return false;
    out_readable = set.readable(fd);
    out_writable = want_write && set.writable(fd);
    return true;
}

// Reads what arrived and hands it on; false when the connection is to end.
static bool read_input(http_request& request, int& idle_seconds)
{
    str bytes = request.connection.receive();
    if (bytes.empty()) {
        if (log_enabled(5, 9))
            log_message(5, 9, str::format("Remote site %s closed the connection", peer_text(request.connection)),
                        str::null);
        return false;
    }
    request.on_input(bytes);
    if (request.mode == 2) {
        int nat_tcp = get_setting(nat_tcp_id).to_int();
        if (nat_tcp > 0)
            idle_seconds = nat_tcp;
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

// Whether the bytes just read started or continued a request's header block
// that is still open: the first bytes of a connection (a TLS handshake
// included) or part of a head in the input. CSTA and LDAP have no header block.
static bool header_under_way(const http_request& request)
{
    if (request.mode > 1 || find_end_of_headers(request.input) != 0)
        return false;
    return request.mode == 0 || !request.input.empty();
}

// Milliseconds the open header block has left; a large number when none is open.
static int header_time_left(const rtimestamp& header_start)
{
    if (header_start.is_zero())
        return http_header_time_limit_ms + 1000000;
    return http_header_time_limit_ms - (int)rtimestamp::now().ms_since(header_start);
}

static void log_header_late(const http_request& request)
{
    if (log_enabled(5, 4))
        log_message(5, 4, str::format("HTTP request header from %s not complete in time, closing connection",
                                      peer_text(request.connection)), str::null);
}

// The idle time restarts with every byte, so it cannot end a request that
// trickles in; the header block has its own limit from its first byte.
static void serve_connection(http_request& request)
{
    int idle_seconds = 30;
    rtimestamp header_start;    // first byte of the open header block; zero when none is open
    for (;;) {
        int fd = request.connection.descriptor();
        if (fd < 0)
            return;
        int left = header_time_left(header_start);
        if (left <= 0) {
            log_header_late(request);
            return;
        }
        int wait_ms = idle_seconds * 1000 < left ? idle_seconds * 1000 : left;
        bool readable = false, writable = false;
        if (!wait_ready(fd, request.connection.has_pending_output(), wait_ms, readable, writable)) {
            if (header_time_left(header_start) <= 0)
                log_header_late(request);
            return;
        }
        if (readable) {
            if (!read_input(request, idle_seconds))
                return;
            if (!header_under_way(request))
                header_start = rtimestamp();
            else if (header_start.is_zero())
                header_start = rtimestamp::now();
        }
        // An answer just queued goes out at once; what the kernel does not
        // take waits for the socket to become writable.
        if (writable || (readable && request.connection.has_pending_output()))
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
            return;
        }
    }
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
    serve_connection(*request);
    request->close_file();
    ctrl_run_mutex.lock();
    http_thread_count--;
    delete request;     // closes the socket; its handles are counted under the lock
    ctrl_run_mutex.unlock();
    return nullptr;
}

void start_http_connection_thread(const http_listener& listener)
{
    http_thread_count++;
    if (http_thread_count >= max_http_threads && log_enabled(5, 3))
        log_message(5, 3, str::format("Current number of HTTP threads %d has reached maximum %d, further connections will not be accepted",
                                      http_thread_count, max_http_threads), str::null);
    http_listener* copy = new http_listener(listener);
    size_t stack = (size_t)thread_stack_megabytes(get_setting(thread_stack_size_id)) << 20;
    ctrl_run_mutex.unlock();
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    pthread_attr_setstacksize(&attributes, stack);
    pthread_t id;
    int error = pthread_create(&id, &attributes, run_http_connection, copy);
    pthread_attr_destroy(&attributes);
    if (error == 0)
        http_handover.wait();
    ctrl_run_mutex.lock();
    if (error != 0) {
        delete copy;
        http_thread_count--;
        if (log_enabled(0, 0))
            log_message(0, 0, str::format("PBX failed to create thread, error %d, current threads %d", error,
                                          http_thread_count), str::null);
    }
}
