// net/http_client_thread.cpp -- run_web_client: one job after the other, each
// on its own connection (name resolution, connect, TLS for HTTPS, request,
// response), and the hand-over of the result to the HTTP worker.
#include "runtime/timeout.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "net/dns_resolver.h"
#include "net/http_client.h"
#include "net/poll_set.h"
#include "net/tcp.h"
#include "runtime/log.h"
#include "security/tls_session.h"
#include "net/host_port.h"

template <typename... args_t>
static void log_client(int level, const args_t&... args)
{
    log_at(11, level, args...);
}

// Seconds of silence a job waits for; read anew for every wait.
static int client_delay()
{
    int seconds = get_setting(setting_web_client_delay).to_int();
    return seconds < 1 ? 60 : seconds;
}

static ip_adr job_destination(const http_client_job& job)
{
    str address = string_to_ip(resolve_host_blocking(get_host_part(job.host)));
    int port = get_port_part(job.host).to_int();
    if (port == 0)
        port = job.mode == http_mode_https ? 443 : 80;
    return ip_adr(address, port);
}

// Waits until the connection is readable (or writable while output is
// pending); false after client_delay seconds of nothing, or on an error. A
// connection without descriptor just waits out the delay.
static bool wait_connection(TCP& connection, bool& readable, bool& writable)
{
    int fd = connection.descriptor();
    poll_set ready;
    ready.add(fd, connection.has_pending_output());
    int count = ready.wait_ms(client_delay() * 1000);
    if (count <= 0 || ready.invalid(fd))
        return false;
    readable = ready.readable(fd);
    writable = ready.writable(fd);
    return true;
}

// Writes what is still queued on the connection; false when the wait ran
// out, the peer closed or a write failed. Bytes the peer sends meanwhile are
// read and dropped, so they cannot keep the wait spinning.
static bool flush_output(TCP& connection)
{
    while (connection.has_pending_output()) {
        bool readable = false, writable = false;
        if (!wait_connection(connection, readable, writable))
            return false;
        if (writable) {
            if (!connection.send(str()))
                return false;
        } else if (readable && connection.receive().empty()) {
            return false;
        }
    }
    return true;
}

// A plain job: the payload is handed over whole before the connection closes;
// status 200 only when it was.
static int run_plain_job(TCP& connection, const str& payload)
{
    if (connection.descriptor() < 0 || !connection.send(payload))
        return 0;
    return flush_output(connection) ? 200 : 0;
}

// Whether an HTTPS job may go on: once the server's certificate has come it
// must have verified under a trusted authority and name the host; a
// handshake that finished without one never may. checked remembers a pass.
static bool server_certificate_fits(const tls_session& session, const str& host, bool& checked)
{
    if (checked)
        return true;
    if (!session.server_certificate_verified())
        return !session.handshake_done();
    if (!session.peer_names_host(host)) {
        log_client(2, "Certificate mismatch for %s", host);
        return false;
    }
    checked = true;
    return true;
}

// The response exchange of an HTTP or HTTPS job; fills head and body.
static void run_exchange(const http_client_job& job, TCP& connection, tls_session& session, const str& destination,
                         str& head, str& body)
{
    str buffer;
    bool certificate_checked = false;
    for (;;) {
        bool readable = false, writable = false;
        if (!wait_connection(connection, readable, writable)) {
            log_client(4, "HTTP client: Timeout on %s", destination);
            return;
        }
        if (writable)
            connection.send(str());
        if (!readable)
            continue;
        str data = connection.receive();
        if (data.empty()) {
            parse_http_client_response(buffer, true, head, body);
            return;
        }
        if (job.mode == http_mode_https) {
            buffer += session.receive(data);
            // Checked before anything more leaves: the key exchange, and
            // then the request, go only to the server the job names.
            if (!server_certificate_fits(session, get_host_part(job.host), certificate_checked)) {
                head = str();
                body = str();
                return;
            }
            str output = session.send(str());
            if (!output.empty())
                connection.send(output);
            // A session that has ended (an alert either way) carries nothing
            // more: what arrived is the answer, without waiting for the close.
            if (session.closed()) {
                flush_output(connection);
                parse_http_client_response(buffer, true, head, body);
                return;
            }
        } else {
            buffer += data;
        }
        if (buffer.length() > http_client_max_response) {
            log_client(4, "HTTP client: Response from %s is longer than %d bytes", destination,
                          http_client_max_response);
            head = str();
            body = str();
            return;
        }
        // Several responses may have arrived at once: interim ones (1xx) are
        // skipped without waiting for more bytes.
        while (parse_http_client_response(buffer, false, head, body)) {
            int status = http_response_status(head);
            if (status < 100 || status > 199)
                return;
        }
    }
}

static void deliver(const http_client_job& job, const str& head, const str& body)
{
    http_client_result result{job.ident,
                              job.host,
                              job.path,
                              http_response_status(head),
                              body,
                              head.header_value("Content-Type", "c", ':', str::lws),
                              job.callback};
    int key = web_response_counter++;
    web_responses[key] = result;
    web_client_timer.set(&http_thread_queue, rtimestamp(), callback(process_web, key));
}

// One job, ctrl_run_mutex released; head and body of what came back.
static void run_job(const http_client_job& job, str& head, str& body)
{
    ip_adr destination = job_destination(job);
    str destination_text = ip_port_to_string(destination);
    log_client(8, "HTTP client: Connect to %s", destination_text);
    TCP connection;
    // A name that did not resolve gets no connection: the job ends at once.
    if (destination.adr.empty())
        return;
    connection.connect(destination, false);
    str request = build_http_client_request(job);
    tls_session session;
    session.set_log_prefix(str::format("HTTP %s", destination_text));
    if (job.mode == http_mode_plain) {
        if (run_plain_job(connection, request) == 200)
            head = "Plain 200 Ok\r\n";
        return;
    }
    if (job.mode == http_mode_https) {
        // The host goes into the server name extension; its check against
        // the certificate is server_certificate_fits' own. The request waits
        // in the session until the handshake is done; what leaves now is the
        // ClientHello.
        session.set_server_name(get_host_part(job.host));
        session.set_check_name(false);
        session.start_client(ip_to_string(destination.adr, false));
        connection.send(session.send(request));
    } else {
        connection.send(request);
    }
    run_exchange(job, connection, session, destination_text, head, body);
}

void run_web_client_until(const std::atomic<bool>* stop)
{
    ctrl_run_mutex.lock();
    while (!stop->load()) {
        if (web_requests.empty()) {
            ctrl_run_mutex.unlock();
            web_client_semaphore.wait(60000);
            ctrl_run_mutex.lock();
        }
        while (!web_requests.empty() && !stop->load()) {
            http_client_job job = web_requests.front();
            web_requests.pop_front();
            ctrl_run_mutex.unlock();
            str head, body;
            run_job(job, head, body);
            ctrl_run_mutex.lock();
            deliver(job, head, body);
        }
    }
    ctrl_run_mutex.unlock();
}

void run_web_client()
{
    static const std::atomic<bool> never{false};
    run_web_client_until(&never);
}
