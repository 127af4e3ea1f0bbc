// web/http_request.cpp -- a web connection: input, output and file streaming
// (see the header). The CSTA framing is web/csta_input.cpp.
#include "web/http_request.h"

#include <fcntl.h>
#include <unistd.h>

#include "net/access_list.h"
#include "net/ip_adr.h"
#include "net/stream_framing.h"
#include "runtime/log.h"
#include "runtime/timeout.h"
#include "web/connection_events.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "web/http_framing.h"
#include "web/http_sessions.h"
#include "web/web_hooks.h"

static const int file_chunk_size = 30000;

http_request::http_request(const tcp_listener& listener)
    : session(nullptr), version("HTTP/1.1"), skip_count(0), status(200), close_after_sending(false), https(false),
      mode(connection_unknown), size_limit(0x100000), file_fd(-1), ldap_state(0), serial(new_connection_serial()),
      events(nullptr)
{
    connection.accept(listener);
    tls_session.set_session_cache(true);
    last_activity = rtimestamp::now();
}

http_request::~http_request()
{
    close_file();
    close_connection_events(serial, events);
}

connection_events* http_request::event_queue()
{
    if (events == nullptr)
        events = open_connection_events(serial);
    return events;
}

void http_request::send_posted_events()
{
    str frames = take_connection_events(events);
    if (!frames.empty())
        send(frames);
}

str http_request::peer_address() const
{
    return connection.get_peer().adr;
}

bool is_loopback_address(const str& adr)
{
    static const unsigned char v6_loopback[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    if (adr.length() == 4)
        return adr.at(0) == 127 && adr.at(1) == 0 && adr.at(2) == 0 && adr.at(3) == 1;
    return adr.equals(v6_loopback, 16);
}

str http_request::peer_text() const
{
    return ip_to_string(peer_address(), true);
}

application_lock_scope::application_lock_scope() : taken(!ctrl_run_mutex.held_by_caller())
{
    if (taken)
        ctrl_run_mutex.lock();
}

application_lock_scope::~application_lock_scope()
{
    if (taken)
        ctrl_run_mutex.unlock();
}

// The TLS layer works without the application lock, as other connections
// need it meanwhile; in-process callers that do not hold it keep it so.
static str tls_work(::tls_session& session, const str& bytes, bool receiving, str& out_records)
{
    bool held = ctrl_run_mutex.held_by_caller();
    if (held)
        ctrl_run_mutex.unlock();
    str plaintext;
    if (receiving) {
        plaintext = session.receive(bytes);
        out_records = session.send(str());
    } else {
        out_records = session.send(bytes);
    }
    if (held)
        ctrl_run_mutex.lock();
    return plaintext;
}

void http_request::send(const str& bytes)
{
    if (!https) {
        if (!bytes.empty())
            connection.append_output(bytes);
        return;
    }
    str records;
    tls_work(tls_session, bytes, false, records);
    if (!records.empty())
        connection.append_output(records);
}

// The kind of the connection from its first bytes that are not blank: an
// upper-case letter is HTTP; '<' first or at byte 8 (after a CSTA frame
// header) is CSTA; anything else waits.
static web_connection_kind connection_kind(const str& input)
{
    str rest = input.trim_left(str(" \t\r\n"));
    if (rest.empty())
        return connection_unknown;
    int first = rest.at(0);
    if (first >= 'A' && first <= 'Z')
        return connection_http;
    if (first == '<' || rest.at(8) == '<')
        return connection_csta;
    return connection_unknown;
}

void http_request::on_input(const str& bytes)
{
    if (close_after_sending && mode == connection_http)
        return;
    if (https) {
        str records;
        input.append(tls_work(tls_session, bytes, true, records));
        if (!records.empty())
            connection.append_output(records);
        if (tls_session.closed())
            close_after_sending = true;
    } else {
        input.append(bytes);
    }
    if (mode == connection_unknown) {
        mode = connection_kind(input);
        if (mode == connection_csta)
            input = input.trim_left(str(" \t\r\n"));
    }
    if (mode == connection_http) {
        handle_http_input();
    } else if (mode == connection_csta) {
        application_lock_scope hold;
        handle_csta_input();
    } else if (mode == connection_ldap) {
        application_lock_scope hold;
        process_ldap_input(*this);
    }
}

// A request whose head frames its body in a way the server does not read is
// answered 400 and its connection closed, before any byte of the body could
// be taken for a request.
bool http_request::refuse_bad_framing()
{
    int end = find_end_of_headers(input);
    int from = skip_blanks(input);
    long long length;
    if (end == 0 || http_framing_acceptable(input.substr(from, end - from), length))
        return false;
    if (log_enabled(5, 4))
        log_message(5, 4, str::format("HTTP request from %s with unusable body framing, answered 400 and closed",
                                      peer_text()), str::null);
    version = "HTTP/1.1";
    send_response(400, "Bad Request", "text/html", "<html>Bad request</html>\n");
    input.clear();
    close_after_sending = true;
    return true;
}

// Each complete request is answered before the next is cut; a request that
// arrived behind one that closes the connection is not answered. The access
// list is asked before every request, so a kept-alive connection ends once
// its address has been black-listed.
void http_request::handle_http_input()
{
    int limit = get_setting_int(setting_max_tcp_length);
    if (limit < size_limit)
        limit = size_limit;
    while (!input.empty() && !close_after_sending) {
        if (!access_list_allows(peer_address())) {
            if (log_enabled(0, 8))
                log_message(0, 8, str::format("Rejecting blacklisted IP address %s", peer_text()), str::null);
            input.clear();
            close_after_sending = true;
            return;
        }
        if (refuse_bad_framing())
            return;
        str message;
        int blanks = skip_blanks(input);
        int r = cut_complete_message(input, true, limit, message);
        if (r == frame_incomplete)
            return;
        if (r == frame_bad) {
            if (log_enabled(5, 4))
                log_message(5, 4, str::format("Unusable HTTP request framing from %s, closing connection",
                                              peer_text()), str::null);
            input.clear();
            close_after_sending = true;
            return;
        }
        input = input.substr(blanks + message.length());
        dispatch(message);
    }
}

bool http_request::has_valid_session()
{
    str head = get_message_head(input);
    str id = head.header_value("Cookie", ':', " \t").get_param("session", ';').field(0, ' ');
    application_lock_scope hold;
    http_session* found = find_http_session(id);
    if (found == nullptr || found->level != level_system_admin)
        return false;
    size_limit = get_setting_int(setting_max_tcp_length);
    return input.length() <= size_limit;
}

str http_request::read_file_chunk()
{
    if (file_fd < 0)
        return str();
    str chunk(nullptr, file_chunk_size);
    ssize_t n = read(file_fd, chunk.buffer(), file_chunk_size);
    if (n <= 0) {
        close_file();
        return str();
    }
    return chunk.left((int)n);
}

void http_request::close_file()
{
    if (file_fd >= 0)
        close(file_fd);
    file_fd = -1;
}

void http_request::slowdown(int seconds)
{
    bool held = ctrl_run_mutex.held_by_caller();
    if (held)
        ctrl_run_mutex.unlock();
    sleep((unsigned)seconds);
    if (held)
        ctrl_run_mutex.lock();
}
